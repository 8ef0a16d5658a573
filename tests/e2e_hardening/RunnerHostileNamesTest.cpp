// The Illustrator link's own runners (doJavascript, doAppleScript, doJXA) against the real stand-in
// Illustrator, compiled runner and osascript: hostile script names reach each of them as exactly that path,
// nothing else runs, and a script deleted between listing and running ends the run quietly.
#include "app/App.h"
#include "illustrator/forIllustrator.h"
#include "platform/Platform.h"
#include "support/FakePlatform.h"
#include "support/NonRegularFiles.h"
#include "support/ScriptRunners.h"
#include "support/StandinIllustratorFixture.h"
#include "support/StandinLog.h"

#include <QElapsedTimer>
#include <QJsonArray>

using namespace kelbotest;
using namespace forIllustrator;

namespace {

const QStringList kHostile = {
    "Folder \"q\" $(touch PWNED)/say \"hi\" to \\\"me\\\"",
    "back\\slash\\/back\\slash\\\\ end\\",
    "$(touch PWNED)",
    "`touch PWNED`",
    "line\nbreak/two\nlines\r",
    "-rf/-e --version",
    "--",
    "Ordner \u00FC \u65E5\u672C/\u00FCn\u00EFc\u00F6d\u00E9 \u65E5\u672C\u8A9E \u2713 \U0001F3A8",
    "'; touch PWNED; echo '",
    "end tell\" & do shell script \"touch PWNED\" & \"",
    "\\\" & quit & \\\"",
};

// The stand-in Illustrator served by the link through the installed ports, as Kelbo runs it.
class RunnerHostileNamesTest : public StandinIllustratorFixture
{
protected:
    void SetUp() override
    {
        StandinIllustratorFixture::SetUp();
        installFakePlatform();
        Platform::install(std::make_unique<LinuxWorkspace>(desktop));
        Platform::install(std::make_unique<LinuxScriptHost>(desktop));
        toolLog = dir.filePath("tools.log");
        oldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray(KELBO_STANDIN_BIN_DIR) + ":" + oldPath);
        qputenv("KELBO_STANDIN_LOG", toolLog.toUtf8());
        App::instance().curentAppNativePath = bundle;
        IsScriptRunning = false;
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        qunsetenv("KELBO_STANDIN_LOG");
        App::instance().curentAppNativePath.clear();
        Platform::reset();
        StandinIllustratorFixture::TearDown();
    }
    void expectNothingElseRan() const
    {
        EXPECT_FALSE(IsScriptRunning);
        for (const QString& folder : { dir.path(), QDir::currentPath() })
            EXPECT_FALSE(QFileInfo::exists(folder + "/PWNED")) << folder.toStdString();
        EXPECT_EQ(standin.process().state(), QProcess::Running) << "the stand-in did not quit";
    }

    // A script run after the odd ones runs as usual, and alone.
    void expectTheNextScriptRuns() const
    {
        const QString next = dir.filePath("Scripts/next.jsx");
        writeFile(next, "alert(\"next\");\n");
        doJavascript(FolderItem(next));
        const QList<QJsonObject> alerts = standin.log("event", "alert");
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].value("text").toString(), "next");
        expectNothingElseRan();
    }

    QString toolLog;
    QByteArray oldPath;
};

TEST_F(RunnerHostileNamesTest, EachRunnerGetsTheExactPath)
{
    ASSERT_EQ(countBootedIllustratorApp(), 1);
    for (qsizetype i = 0; i < kHostile.size(); ++i) {
        const QString base = dir.filePath("Scripts/" + kHostile.at(i));
        SCOPED_TRACE(base.toStdString());
        const QString js = base + ".jsx";
        const QString as = base + ".scpt";
        const QString jxa = base + " jxa.scpt";
        writeFile(js, "alert(\"ran " + QByteArray::number(i) + "\");\n");
        writeFile(as, "FasdUAS 1.101.10");
        writeFile(jxa, "JsOsaDAS1.001.00");

        doJavascript(FolderItem(js));
        const QList<QJsonObject> files = standin.log("op", "doJavaScriptFile");
        ASSERT_EQ(files.size(), i + 1);
        EXPECT_EQ(files.last().value("path").toString(), js);
        const QList<QJsonObject> alerts = standin.log("event", "alert");
        ASSERT_EQ(alerts.size(), i + 1);
        EXPECT_EQ(alerts.last().value("text").toString(), "ran " + QString::number(i));

        // An AppleScript runs in the compiled runner only; a JXA script there answers "Not AS" and goes
        // on to osascript; doJXA goes to osascript at once.
        doAppleScript(FolderItem(as));
        doAppleScript(FolderItem(jxa));
        doJXA(FolderItem(jxa));
        const QList<QJsonObject> runs = readLog(toolLog, "op", "runAppleScript");
        ASSERT_EQ(runs.size(), 2 * (i + 1));
        EXPECT_EQ(runs.at(2 * i).value("path").toString(), as);
        EXPECT_EQ(runs.at(2 * i).value("kind").toString(), "compiled");
        EXPECT_EQ(runs.at(2 * i + 1).value("path").toString(), jxa);
        const QList<QJsonObject> osascript = readLog(toolLog, "op", "osascript");
        ASSERT_EQ(osascript.size(), 2 * (i + 1));
        for (const QJsonObject& run : osascript.mid(2 * i))
            EXPECT_EQ(run.value("arguments").toArray(), (QJsonArray { "-l", "JavaScript", jxa }));
    }
    EXPECT_EQ(standin.log("op", "doJavaScriptFile").size(), kHostile.size()) << "one request per script";
    expectNothingElseRan();
}

TEST_F(RunnerHostileNamesTest, AScriptDeletedBeforeItRunsEndsTheRunQuietly)
{
    const QString js = dir.filePath("Scripts/gone \"1\".jsx");
    const QString as = dir.filePath("Scripts/gone $(x).scpt");
    writeFile(js, "alert(\"never\");\n");
    writeFile(as, "FasdUAS 1.101.10");
    // Listed, then deleted before the click.
    const FolderItem listedJs(js), listedAs(as);
    ASSERT_TRUE(isTargetFile(listedJs));
    ASSERT_TRUE(isTargetFile(listedAs));
    ASSERT_TRUE(QFile::remove(js));
    ASSERT_TRUE(QFile::remove(as));

    doJavascript(listedJs);
    doAppleScript(listedAs);
    doJXA(listedAs);
    EXPECT_FALSE(IsScriptRunning);
    const QList<QJsonObject> files = standin.log("op", "doJavaScriptFile");
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].value("path").toString(), js);
    EXPECT_TRUE(standin.log("event", "alert").isEmpty());
    const QList<QJsonObject> runs = readLog(toolLog, "op", "runAppleScript");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].value("path").toString(), as);
    for (const QJsonObject& run : readLog(toolLog, "op", "osascript"))
        EXPECT_EQ(run.value("arguments").toArray(), (QJsonArray { "-l", "JavaScript", as }));

    // The next script runs as usual.
    expectTheNextScriptRuns();
}

// A pipe, socket or device named like a script would block the stand-in Illustrator, the compiled runner or
// osascript when opened: every runner returns without waiting on them and hands none of them on.
TEST_F(RunnerHostileNamesTest, NonRegularFilesNamedLikeScriptsAreNeverHandedOn)
{
    const int hang = kelbotest::scaledTimeout(60000);
    desktop->setRequestTimeout(2 * hang);
    int n = 0;
    for (const kelbotest::NonRegularFile& kind : kelbotest::kNonRegularFiles) {
        for (const char* ext : { "jsx", "applescript", "scpt" }) {
            const QString p = dir.filePath(QString("Scripts/odd%1.%2").arg(n++).arg(ext));
            SCOPED_TRACE(testing::Message() << kind.kind << " named " << p.toStdString());
            ASSERT_TRUE(kind.make(p));
            for (const kelbotest::ScriptRunner& runner : kelbotest::kScriptRunners) {
                SCOPED_TRACE(runner.name);
                QElapsedTimer clock;
                clock.start();
                runner.run(FolderItem(p));
                // A run that reached the file would wait for ever, or for the reply time-out.
                ASSERT_LT(clock.elapsed(), hang);
            }
        }
    }
    EXPECT_TRUE(standin.log("op", "doJavaScriptFile").isEmpty());
    EXPECT_TRUE(readLog(toolLog, "op", "runAppleScript").isEmpty());
    EXPECT_TRUE(readLog(toolLog, "op", "osascript").isEmpty());

    // A script beside them runs as usual.
    expectTheNextScriptRuns();
}

} // namespace
