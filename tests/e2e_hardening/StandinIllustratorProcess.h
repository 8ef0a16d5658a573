/*
 * Runs one real illustrator-standin program against a StandinDesktop living in the test process,
 * and gives tests AppleScript text helpers. SetUp makes the bundle folder under a temporary dir
 * and starts the program with the desktop's server name in its environment. It then waits until
 * the workspace reports one launch. Tests compile tell blocks through host and read the program's
 * JSON-lines log with logEntries. TearDown asks the program to quit through its standard input and
 * kills it if it has not ended within kWait.
 */
#pragma once

#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kelbotest {

constexpr int kWait = 30000; // a loaded machine starts a Qt program slowly

// AppleScript's quoting of a text literal.
inline QString quoted(QString text)
{
    return '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

inline QString tell(const QString& application, const QString& command)
{
    // The try block ends the tell quietly if the command raises an error, so a failing command
    // does not end the whole script with that error.
    return "tell application " + quoted(application) + "\n\ttry\n\t\t" + command + "\n\tend try\nend tell";
}

// The stand-in desktop of this process, with one real illustrator-standin joined to it.
class StandinIllustratorFixture : public ::testing::Test
{
protected:
    // The bundle folder's name; a test may choose another before SetUp.
    QString bundleName = QStringLiteral("Adobe Illustrator 2025/Adobe Illustrator 2025.app");

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // bundleName may hold a slash, making a parent folder with the .app inside it; mkpath
        // creates both levels.
        bundle = dir.filePath(bundleName);
        ASSERT_TRUE(QDir().mkpath(bundle + "/Contents"));
        log = dir.filePath("illustrator.log");
        // The spy exists before the start, so a launch reported early is still counted.
        QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KELBO_STANDIN_WORKSPACE", desktop->serverName());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(KELBO_STANDIN_BIN_DIR "/illustrator-standin", { "--bundle", bundle, "--log", log });
        ASSERT_TRUE(process.waitForStarted(kWait));
        QTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, kWait);
    }
    void TearDown() override
    {
        // Nothing to do when a test already killed the program.
        if (process.state() == QProcess::NotRunning)
            return;
        process.write("quit\n");
        if (!process.waitForFinished(kWait)) {
            process.kill();
            process.waitForFinished(kWait);
        }
    }

    QList<QJsonObject> logEntries(const QString& key, const QString& value) const
    {
        QList<QJsonObject> out;
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n')) {
                // A line that is not a JSON object, such as the empty text after the final
                // newline, parses to an empty object.
                const QJsonObject o = QJsonDocument::fromJson(line).object();
                if (o.value(key).toString() == value)
                    out << o;
            }
        return out;
    }
    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ScriptResult runScriptFile(const QString& path)
    {
        auto script = host.compile(tell(bundle, "do javascript file " + quoted(path)));
        // A script that fails to compile comes back as a failed result, so callers only ever check
        // ok.
        return script ? script->execute() : ScriptResult { false, "did not compile", {} };
    }

    QTemporaryDir dir;
    QString bundle;
    QString log;
    std::shared_ptr<StandinDesktop> desktop = std::make_shared<StandinDesktop>();
    LinuxWorkspace workspace { desktop };
    LinuxScriptHost host { desktop };
    QProcess process;
};

} // namespace kelbotest
