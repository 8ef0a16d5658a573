/*
 * Gives a test process a private home: it makes the XDG folders under it, exports their variables,
 * and picks a random workspace socket name that workspaceSocketName() returns afterwards.
 */
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

namespace kelbotest {

namespace {
QString g_socket;
}

void prepareEnvironment(const QString& home)
{
    QDir(home).mkpath(".local/share");
    QDir(home).mkpath(".config");
    QDir(home).mkpath(".cache");
    QDir(home).mkpath("runtime");
    // The XDG specification requires the runtime folder to be accessible to its owner only.
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home + "/runtime").toUtf8());
    // Chromium's sandbox cannot run for root or in containers without user namespaces.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Twelve hex digits of a fresh UUID keep parallel test processes on different sockets.
    g_socket = "kelbo-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    qputenv("KELBO_STANDIN_WORKSPACE", g_socket.toUtf8());
}

QString workspaceSocketName()
{
    return g_socket;
}

} // namespace kelbotest
