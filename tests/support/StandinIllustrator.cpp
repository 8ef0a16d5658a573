/*
 * Helpers that launch and drive test programs, each in a session of its own. They copy the demo
 * installation tree, build process environments that put HOME, the XDG folders and the desktop
 * socket under a test's home, and start Kelbo or an illustrator-standin child. StandinIllustrator
 * owns one QProcess: start() makes the bundle's Contents folder and passes bundle, log and an
 * optional bundle id as arguments, tell() writes command lines to its standard input, and log()
 * reads back the JSON lines written to the log file. stop() asks it to quit, then terminates and
 * finally kills it, and the destructor calls stop(), so a test that never stops it still ends the
 * child.
 */
#include "support/StandinIllustrator.h"

#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "platform/linux/LinuxAliasRecords.h"
#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/FakePlatform.h"
#include "support/StandinLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kelbotest {

namespace {

// A stand-in that does not read its "quit" in this time is ended.
constexpr int kQuitWait = 10000;

} // namespace

bool copyTree(const QString& from, const QString& to)
{
    bool ok = QDir().mkpath(to);
    // Hidden entries and subfolders are walked, and folders come up as entries too, so empty
    // folders are recreated.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // The target keeps the entry's path relative to from: for example, from/a/b.txt becomes
        // to/a/b.txt.
        const QString target = to + "/" + QDir(from).relativeFilePath(info.filePath());
        // The copy is placed before && ok so that it always runs, even after an earlier failure,
        // and ok can only go from true to false. QFile::copy does not overwrite, so a target that
        // already exists also counts as a failure.
        ok = (info.isDir() ? QDir().mkpath(target) : QFile::copy(info.filePath(), target)) && ok;
    }
    return ok;
}

DemoInstallation copyDemoInstallation(const QString& into)
{
    // The build's copy: it carries the application icon made at build time.
    EXPECT_TRUE(copyTree(QStringLiteral(KELBO_BUILD_DIR "/standin/demo"), into)) << into.toStdString();
    // These paths assume the demo tree's layout. They are returned even when the copy failed,
    // which the EXPECT above has already reported.
    DemoInstallation demo;
    demo.folder = QDir(into).filePath("Adobe Illustrator 2025");
    demo.bundle = demo.folder + "/Adobe Illustrator 2025.app";
    demo.scripts = demo.folder + "/Presets.localized/en_US/Scripts";
    return demo;
}

QProcessEnvironment sessionEnvironment(const QString& home, const QString& platform)
{
    const QDir dir(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", dir.filePath(".local/share"));
    env.insert("XDG_CONFIG_HOME", dir.filePath(".config"));
    env.insert("QT_QPA_PLATFORM", platform);
    // The socket name comes from the last part of home: /tmp/abc gives kelbo-e2e-abc, so sessions
    // with different homes get different desktops.
    env.insert("KELBO_STANDIN_WORKSPACE", "kelbo-e2e-" + QFileInfo(home).fileName());
    env.insert("PATH", QStringLiteral(KELBO_STANDIN_BIN_DIR) + ":" + env.value("PATH"));
    return env;
}

QProcessEnvironment desktopEnvironment(const QString& socketName)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELBO_STANDIN_WORKSPACE", socketName);
    return env;
}

StandinIllustrator::~StandinIllustrator()
{
    stop();
}

bool StandinIllustrator::start(const QProcessEnvironment& environment, const QString& bundle,
                               const QString& log, const QString& bundleId)
{
    m_bundle = bundle;
    m_log = log;
    // When the bundle's Contents folder cannot be made, nothing is launched and false is returned,
    // while m_bundle and m_log are still updated.
    if (!QDir().mkpath(bundle + "/Contents"))
        return false;
    QStringList args { "--bundle", bundle, "--log", log };
    if (!bundleId.isEmpty())
        args << "--bundle-id" << bundleId;
    m_process.setProcessEnvironment(environment);
    // Only standard error goes to the test's own; standard output stays on m_process, where it can
    // still be read.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(KELBO_STANDIN_BIN_DIR "/illustrator-standin", args);
    return m_process.waitForStarted(kWait);
}

bool StandinIllustrator::startJoined(const QString& socketName, Workspace& workspace, const QString& bundle,
                                     const QString& log, const QString& bundleId)
{
    // The spy is attached before the start, so a launch reported quickly is not missed; exactly
    // one launch must be counted within kWait.
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    return start(desktopEnvironment(socketName), bundle, log, bundleId)
        && QTest::qWaitFor([&] { return launched.count() == 1; }, kWait);
}

bool StandinIllustrator::tell(const QString& line)
{
    m_process.write((line + "\n").toUtf8());
    // Returns only once the bytes have left the buffer, or false when that takes longer than
    // kWait.
    return m_process.waitForBytesWritten(kWait);
}

bool StandinIllustrator::waitUntilJoined(int timeoutMs) const
{
    // Each poll re-reads the whole log file until some line has event "joined".
    return QTest::qWaitFor([this] { return !log("event", "joined").isEmpty(); }, timeoutMs);
}

void StandinIllustrator::stop()
{
    // A child that was never started or has already ended needs nothing, so repeated calls,
    // including the destructor's, are harmless.
    if (m_process.state() == QProcess::NotRunning)
        return;
    tell("quit");
    // A quit request gets up to kQuitWait. After that comes SIGTERM, and then SIGKILL, each given
    // kWait.
    if (m_process.waitForFinished(kQuitWait))
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kWait)) {
        m_process.kill();
        m_process.waitForFinished(kWait);
    }
}

QList<QJsonObject> StandinIllustrator::log(const QString& key, const QString& value) const
{
    return readLog(m_log, key, value);
}

bool startKelbo(QProcess& kelbo, const QProcessEnvironment& env, int timeoutMs)
{
    kelbo.setProcessEnvironment(env);
    kelbo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kelbo.start(QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo"), {});
    return kelbo.waitForStarted(timeoutMs);
}

bool startOnDemo(StandinIllustrator& illustrator, const QProcessEnvironment& env, const QString& home,
                 int timeoutMs)
{
    const DemoInstallation demo = copyDemoInstallation(QDir(home).filePath(QStringLiteral("demo")));
    // The log goes to home/standin.log, beside the demo copy in home/demo.
    return illustrator.start(env, demo.bundle, QDir(home).filePath(QStringLiteral("standin.log")))
        && illustrator.waitUntilJoined(timeoutMs);
}

QByteArray shortcutSettingWithScriptOnF5(const QString& script)
{
    // An empty alias gives an empty result, which writeShortcutSetting then refuses to write.
    const QByteArray alias = LinuxAliasRecords().create(script);
    if (alias.isEmpty())
        return {};
    // The alias and the key label are base64-encoded and joined to the other fields with "::".
    return "::4oylLG1hcF9W::1::1::0\n::4oyl4oyYLG1hcF9GMTE=::1::1::1\n" + alias.toBase64()
        + "::" + QString::fromUtf8("\u2325\u2318,map_F5").toUtf8().toBase64() + "::1::1::2";
}

bool writeShortcutSetting(const QString& kelboFolder, const QByteArray& contents)
{
    QFile file(QDir(kelboFolder).filePath(QStringLiteral("Shortcut.setting")));
    // Empty contents are refused before any folder is made, and the write counts only when it is
    // whole and flushed.
    return !contents.isEmpty() && QDir().mkpath(kelboFolder) && file.open(QIODevice::WriteOnly)
        && file.write(contents) == contents.size() && file.flush();
}

void installStandinDesktopPorts(const std::shared_ptr<StandinDesktop>& desktop)
{
    // The fakes go in first; the Linux workspace and script host are installed after them and
    // share the one desktop.
    installFakePlatform();
    Platform::install(std::make_unique<LinuxWorkspace>(desktop));
    Platform::install(std::make_unique<LinuxScriptHost>(desktop));
}

} // namespace kelbotest
