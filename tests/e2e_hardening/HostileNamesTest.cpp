// Script and folder names that a shell, an option parser or a careless AppleScript quoting would read as
// something else reach the stand-in Illustrator, osascript and the compiled runner as exactly that path.
#include "support/StandinIllustratorFixture.h"
#include "support/StandinLog.h"

#include <QJsonArray>

using namespace kelbotest;

namespace {

// Each script name is paired with the folder at its index modulo five, so with eleven names, names
// 0, 5 and 10 share the first folder and name 6 lands in "-rf".
const QStringList kFolders = {
    "Folder \"q\" $(touch PWNED)", "-rf", "line\nbreak", "back\\slash\\", "Ordner ü 日本",
};
// Several names would create a file named PWNED if a shell or AppleScript evaluated them rather
// than passing them on; expectNothingElseRan looks for that file.
const QStringList kNames = {
    "say \"hi\" to \\\"me\\\".jsx",
    "back\\slash\\\\ end\\.jsx",
    "$(touch PWNED).jsx",
    "`touch PWNED`.jsx",
    "two\nlines\r.jsx",
    "-e --version.jsx",
    "--.jsx",
    "ünïcödé 日本語 ✓ 🎨.jsx",
    "'; touch PWNED; echo '.jsx",
    "end tell\" & do shell script \"touch PWNED\" & \".jsx",
    "\\\" & quit & \\\".jsx",
};

class HostileNamesTest : public StandinIllustratorFixture
{
protected:
    // Builds the paths only and creates nothing on disk; each test writes its own file at every
    // path.
    QStringList hostilePaths() const
    {
        QStringList paths;
        for (qsizetype i = 0; i < kNames.size(); ++i)
            paths << dir.filePath(kFolders.at(i % kFolders.size()) + "/" + kNames.at(i));
        return paths;
    }
    void expectNothingElseRan() const
    {
        // Both folders are checked because a command run by mistake would create PWNED in whatever
        // working folder it had.
        for (const QString& folder : { dir.path(), QDir::currentPath() })
            EXPECT_FALSE(QFileInfo::exists(folder + "/PWNED")) << folder.toStdString();
        EXPECT_EQ(standin.process().state(), QProcess::Running) << "the stand-in did not quit";
    }
};

TEST_F(HostileNamesTest, ScriptFilesRunInTheStandinIllustratorByTheirExactPath)
{
    const QStringList paths = hostilePaths();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths.at(i).toStdString());
        // The index in the alert text ties each alert to its own file, so a script run twice or in
        // the wrong order fails at that index.
        writeFile(paths.at(i), "alert(\"ran " + QByteArray::number(i) + "\");\n");
        const ScriptResult result = runScriptFile(paths.at(i));
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        const QList<QJsonObject> runs = standin.log("op", "doJavaScriptFile");
        // The log must grow by exactly one per script; a name split into two requests, or dropped,
        // breaks the count at that index.
        ASSERT_EQ(runs.size(), i + 1);
        EXPECT_EQ(runs.last().value("path").toString(), paths.at(i));
        const QList<QJsonObject> alerts = standin.log("event", "alert");
        ASSERT_EQ(alerts.size(), i + 1);
        EXPECT_EQ(alerts.last().value("text").toString(), "ran " + QString::number(i));
    }
    EXPECT_EQ(standin.log("op", "doJavaScriptFile").size(), paths.size())
        << "one request per script, no more";
    expectNothingElseRan();
}

TEST_F(HostileNamesTest, OsascriptAndTheRunnerGetThePathAsOneArgument)
{
    const QString standinLog = dir.filePath("programs.log");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray(KELBO_STANDIN_BIN_DIR) + ":" + oldPath);
    qputenv("KELBO_STANDIN_LOG", standinLog.toUtf8());
    const QString runner = QStringLiteral(KELBO_RESOURCES_DIR "/runAppleScript.scpt");

    QStringList expected;
    for (const QString& path : hostilePaths()) {
        writeFile(path, "JsOsaDAS1.001.00");
        host.runJavaScriptForAutomation(path);
        // Each path adds two log entries in this order: osascript from the first call,
        // runAppleScript from the second, which the checks below read at 2i and 2i+1.
        EXPECT_EQ(host.runCompiledScriptFile(runner, { path }), "Not AS") << path.toStdString();
        expected << path;
    }
    // A name that begins with a dash, given relative, must not reach osascript as an option.
    const QString previous = QDir::currentPath();
    // The relative name resolves inside dir only while it is the current folder, which is set back
    // right after.
    QDir::setCurrent(dir.path());
    writeFile(dir.filePath("-e evil.scpt"), "JsOsaDAS1.001.00");
    host.runJavaScriptForAutomation("-e evil.scpt");
    QDir::setCurrent(previous);

    qputenv("PATH", oldPath);
    qunsetenv("KELBO_STANDIN_LOG");
    const QList<QJsonObject> entries = readLog(standinLog);
    // Eleven paths give two entries each, plus one for the relative run: 23 entries.
    ASSERT_EQ(entries.size(), expected.size() * 2 + 1);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QJsonObject osascript = entries.at(2 * i);
        EXPECT_EQ(osascript.value("op").toString(), "osascript");
        EXPECT_EQ(osascript.value("arguments").toVariant().toStringList(),
                  (QStringList { "-l", "JavaScript", expected.at(i) }));
        const QJsonObject run = entries.at(2 * i + 1);
        EXPECT_EQ(run.value("op").toString(), "runAppleScript");
        EXPECT_EQ(run.value("path").toString(), expected.at(i));
    }
    // The relative run must reach the same file under a form that no longer starts with a dash, so
    // osascript cannot read it as an option.
    const QStringList relative = entries.last().value("arguments").toVariant().toStringList();
    ASSERT_EQ(relative.size(), 3);
    EXPECT_EQ(QFileInfo(relative.at(2)).canonicalFilePath(),
              QFileInfo(dir.filePath("-e evil.scpt")).canonicalFilePath());
    EXPECT_FALSE(relative.at(2).startsWith('-'));
    expectNothingElseRan();
}

class HostileBundleTest : public HostileNamesTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which builds bundle from this name; the slash makes its first
        // part a separate parent folder.
        bundleName = "Adobe \"Illustrator\" $(touch PWNED) \\ 2025/-Adobe Illustrator\n'ü'.app";
        HostileNamesTest::SetUp();
    }
};

TEST_F(HostileBundleTest, AnIllustratorInAStrangelyNamedFolderIsAddressedExactly)
{
    ASSERT_TRUE(desktop->hasApplicationAt(bundle));
    auto activate = host.compile(tell(bundle, "activate"));
    ASSERT_TRUE(activate);
    EXPECT_TRUE(activate->execute().ok);
    EXPECT_EQ(standin.log("op", "activate").size(), 1);

    const QString script = dir.filePath("Scripts/plain.jsx");
    writeFile(script, "alert(\"plain\");\n");
    EXPECT_TRUE(runScriptFile(script).ok);
    EXPECT_EQ(standin.log("event", "alert").size(), 1);

    // One character off is another application: nothing is sent.
    auto other = host.compile(tell(bundle + "x", "activate"));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->execute().ok);
    EXPECT_EQ(standin.log("op", "activate").size(), 1);
    expectNothingElseRan();
}

} // namespace
