// The compiled runner and osascript that Kelbo starts, as built for Linux.
#include "platform/linux/LinuxScriptHost.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the log that the started programs append to, one JSON object per line; a missing log gives
// an empty list.
QList<QJsonObject> readLog(const QString& path)
{
    QList<QJsonObject> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

// The parent folders are made first so that nested bundle paths can be written; a failed open ends
// only this helper, not the test.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ScriptProgramsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Programs started by the host find the log through this variable, and TearDown unsets it
        // so later tests do not write here.
        log = dir.filePath("standin.log");
        qputenv("KELBO_STANDIN_LOG", log.toUtf8());
    }
    void TearDown() override { qunsetenv("KELBO_STANDIN_LOG"); }

    QTemporaryDir dir;
    QString log;
    LinuxScriptHost host { nullptr };
    const QString runner = QStringLiteral(KELBO_RESOURCES_DIR "/runAppleScript.scpt");
};

} // namespace

TEST_F(ScriptProgramsTest, RunnerAnswersNotASForAnythingButAppleScript)
{
    struct Case {
        QString name;
        QByteArray bytes;
        QString answer;
    };
    const Case cases[] = {
        { "compiled \"q\".scpt", "FasdUAS 1.101.10\x0e\0\0", "" },
        { "source.applescript", "display dialog \"hi\"\n", "" },
        { "jxa.scpt", "JsOsaDAS1.001.00", "Not AS" },
        { "short.scpt", "F", "Not AS" },
        { "Bundle.scptd/Contents/Resources/Scripts/main.scpt", "FasdUAS 1.101.10", "" },
        { "JXA Applet.app/Contents/Resources/Scripts/main.scpt", "JsOsaDAS1.001.00", "Not AS" },
    };
    for (const Case& c : cases) {
        write(dir.filePath(c.name), c.bytes);
        // For a bundle the runner is given the folder before /Contents, for example Bundle.scptd,
        // and must find main.scpt inside it.
        const QString target = dir.filePath(c.name.section("/Contents", 0, 0));
        EXPECT_EQ(host.runCompiledScriptFile(runner, { target }), c.answer) << c.name.toStdString();
        const QList<QJsonObject> entries = readLog(log);
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.last().value("op").toString(), "runAppleScript");
        EXPECT_EQ(entries.last().value("path").toString(), target);
    }
    // A missing script is answered as not AppleScript, while a missing runner gives an empty
    // answer.
    EXPECT_EQ(host.runCompiledScriptFile(runner, { dir.filePath("missing.scpt") }), "Not AS");
    EXPECT_EQ(host.runCompiledScriptFile(dir.filePath("no runner.scpt"), { "x" }), "");
}

TEST_F(ScriptProgramsTest, OsascriptGetsThePathAsOneArgument)
{
    const QString oldPath = qEnvironmentVariable("PATH");
    qputenv("PATH", QByteArray(KELBO_STANDIN_BIN_DIR) + ":" + oldPath.toUtf8());
    // If this path went through a shell, its quotes, $( ), backticks and semicolon would create
    // pwned.
    const QString script = dir.filePath("it's a \"JXA\" $(touch pwned) `x`; ü.scpt");
    write(script, "JsOsaDAS1.001.00");
    host.runJavaScriptForAutomation(script);
    // PATH is restored before any assertion can end the test early.
    qputenv("PATH", oldPath.toUtf8());
    const QList<QJsonObject> entries = readLog(log);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).value("op").toString(), "osascript");
    EXPECT_EQ(entries.at(0).value("arguments").toVariant().toStringList(),
              (QStringList { "-l", "JavaScript", script }));
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}
