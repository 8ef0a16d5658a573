// The Illustrator link against real stand-in Illustrators, osascript and the compiled runner.
#include "../illustrator/DeferredCalls.h"
#include "app/App.h"
#include "illustrator/forIllustrator.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"
#include "support/FakePlatform.h"
#include "support/StandinIllustrator.h"
#include "support/StandinLog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

using namespace forIllustrator;

namespace {

// Every QTest::qWaitFor below polls for at most this many milliseconds and returns false when time
// runs out, so a failed wait shows up as a failed expectation rather than a hang.
constexpr int kWait = 30000; // a loaded machine starts a Qt program slowly

const QString kDocument
    = QStringLiteral("Untitled-1\nType or select text here; Kelbo pastes at the selection.");

using kelbotest::readLog;
using kelbotest::StandinIllustrator;

class IllustratorLinkE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The ports are installed before any test calls start(), which joins each copy to this
        // desktop's server and to Platform::workspace().
        kelbotest::installStandinDesktopPorts(desktop);
        toolLog = dir.filePath("tools.log");
        qputenv("KELBO_STANDIN_LOG", toolLog.toUtf8());
        qputenv("PATH", QByteArray(KELBO_STANDIN_BIN_DIR) + ":" + qgetenv("PATH"));
        // IsScriptRunning is a global that outlives a test. Several tests check that it is false
        // after a call, so it must start false each time.
        IsScriptRunning = false;
    }
    void TearDown() override
    {
        for (StandinIllustrator& copy : copies)
            copy.stop();
        Platform::reset();
    }

    // A running stand-in with its own bundle folder and request log.
    StandinIllustrator& start(const QString& name, const QString& bundleId)
    {
        // ASSERT_* cannot be used in a function that returns a reference, so a failed start is
        // only recorded here and the copy is still returned. For the name "Adobe Illustrator
        // 2025", the bundle is "<dir>/Adobe Illustrator 2025/Adobe Illustrator 2025.app" and the
        // log is "<dir>/Adobe Illustrator 2025.log".
        StandinIllustrator& copy = copies.emplace_back();
        EXPECT_TRUE(copy.startJoined(desktop->serverName(), Platform::workspace(),
                                     dir.filePath(name + "/" + name + ".app"), dir.filePath(name + ".log"),
                                     bundleId));
        return copy;
    }

    QString writeScript(const QString& relative, const QByteArray& bytes)
    {
        const QString p = dir.filePath(relative);
        // Creates any parent folders in the relative name first, such as "Scripts \"q\"", so that
        // open() can succeed.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The path is returned even if open() failed, and the EXPECT has recorded that failure.
        // QFile's destructor closes the file on return, so the bytes are on disk before the caller
        // runs the script.
        return p;
    }

    // The document's text once the copy has logged it after a request.
    QString documentText(const StandinIllustrator& copy)
    {
        const QList<QJsonObject> docs = copy.log("event", "document");
        // Only the last "document" event counts. When none has been logged, the result is an empty
        // QString.
        return docs.isEmpty() ? QString() : docs.last().value("text").toString();
    }

    // The document's caret after that request, or -1 when something is selected.
    int caret(const StandinIllustrator& copy)
    {
        const QList<QJsonObject> docs = copy.log("event", "document");
        // -2 means no document event has been logged yet, which keeps it apart from -1, which
        // means a selection.
        if (docs.isEmpty())
            return -2;
        const int start = docs.last().value("selectionStart").toInt();
        // For example, start 5 and end 5 give 5, while start 0 and end 10 give -1.
        return start == docs.last().value("selectionEnd").toInt() ? start : -1;
    }

    QTemporaryDir dir;
    std::shared_ptr<StandinDesktop> desktop = std::make_shared<StandinDesktop>();
    std::deque<StandinIllustrator> copies; // references to started copies stay valid
    QString toolLog;
};

// The path holds quotes, an apostrophe, a backslash and a non-ASCII letter, and it must reach
// doJavaScriptFile unchanged. The script computes 1 + 1, so the alert "ran 2" shows it was
// actually run and not only logged.
TEST_F(IllustratorLinkE2E, JavaScriptFileWithAQuoteInItsPathRunsInTheServedCopy)
{
    StandinIllustrator& ai = start("Adobe Illustrator 2025", "com.adobe.illustrator");
    // Makes this copy the current application, so doJavascript is expected to run the file in it.
    App::instance().curentAppNativePath = ai.bundle();
    const QString script
        = writeScript("Scripts \"q\"/it's \\ \"Hi\" \u00FC.jsx", "alert(\"ran \" + (1 + 1));\n");

    doJavascript(FolderItem(script));
    EXPECT_FALSE(IsScriptRunning);
    const QList<QJsonObject> runs = ai.log("op", "doJavaScriptFile");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].value("path").toString(), script);
    const QList<QJsonObject> alerts = ai.log("event", "alert");
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].value("text").toString(), "ran 2");
}

TEST_F(IllustratorLinkE2E, SelectionTestAndInsertionOnBothBranches)
{
    StandinIllustrator& ai = start("Adobe Illustrator 2025", "com.adobe.illustrator");
    // An empty bundle path answers false.
    EXPECT_FALSE(IsSetCursorAI(QString()));

    ai.tell("select none");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !IsSetCursorAI(ai.bundle()); }, kWait));
    ai.tell("select 0 10");
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsSetCursorAI(ai.bundle()); }, kWait));

    // A selection: the text takes its place.
    const QString text = QStringLiteral("He said \"hi\" \\ \\\" ZZZ\rline 2 \u65E5\u672C\u00E9 \U0001F600");
    SetTextToAI(ai.bundle(), text);
    QList<QJsonObject> runs = ai.log("op", "doJavaScript");
    ASSERT_EQ(runs.size(), 1);
    // The argument array must equal the text exactly, so whatever escaping is applied on the way
    // is undone on arrival.
    EXPECT_EQ(runs[0].value("arguments").toArray(), QJsonArray { text });
    QString inserted = text;
    inserted.replace('\r', '\n'); // the document keeps a carriage return as a line break
    EXPECT_EQ(documentText(ai), inserted + kDocument.mid(10));
    // The caret is counted in UTF-16 units, so the last character, which takes two, counts as 2.
    EXPECT_EQ(caret(ai), text.size());

    // An empty selection past the first characters takes the first branch. Commands are taken in
    // order: once the selection is gone, the next select has been made.
    ai.tell("select none");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !IsSetCursorAI(ai.bundle()); }, kWait));
    ai.tell("select 5 0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsSetCursorAI(ai.bundle()); }, kWait));
    const QString before = documentText(ai);
    const QString quoted = "+\"x\\\"+";
    SetTextToAI(ai.bundle(), quoted);
    // One request is left from the first branch and one comes from this one.
    ASSERT_EQ(ai.log("op", "doJavaScript").size(), 2);
    EXPECT_EQ(documentText(ai), before.left(5) + quoted + before.mid(5));
    // Traced: the selection start is 5 and quoted.size() is 6, so the caret is at 11.
    EXPECT_EQ(caret(ai), 5 + quoted.size());
}

// The test expects the file that begins "FasdUAS" to go to the runner, and the one that begins
// "JsOsaDAS" to go to osascript with "-l JavaScript".
TEST_F(IllustratorLinkE2E, AppleScriptRunsThroughTheRunnerAndJxaThroughOsascript)
{
    StandinIllustrator& ai = start("Adobe Illustrator 2025", "com.adobe.illustrator");
    // The copy only needs to be running.
    Q_UNUSED(ai);
    const QString as = writeScript("Scripts/a \"b\".scpt", "FasdUAS 1.101.10");
    // The name contains $(touch x). If the path were ever handed to a shell, a file x would appear
    // in the current folder, and the test checks further down that it does not.
    const QString jxa = writeScript("Scripts/$(touch x); j's.scpt", "JsOsaDAS1.001.00");

    doAppleScript(FolderItem(as));
    EXPECT_EQ(readLog(toolLog, "op", "runAppleScript").size(), 1);
    // The first script touches only the runner, never osascript.
    EXPECT_TRUE(readLog(toolLog, "op", "osascript").isEmpty());

    doAppleScript(FolderItem(jxa));
    const QList<QJsonObject> osascript = readLog(toolLog, "op", "osascript");
    ASSERT_EQ(osascript.size(), 1);
    // The whole argument list is compared, so the path travels as one argument of its own.
    EXPECT_EQ(osascript[0].value("arguments").toArray(), (QJsonArray { "-l", "JavaScript", jxa }));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("x")));
    EXPECT_FALSE(IsScriptRunning);
}

TEST_F(IllustratorLinkE2E, TwoCopiesRunNoAppleScriptAndScheduleOneAlert)
{
    start("Adobe Illustrator 2025", "com.adobe.illustrator");
    start("Adobe Illustrator 2025 Beta", "com.adobe.illustratorBeta");
    // Both a release copy and a Beta copy count as booted Illustrators.
    ASSERT_EQ(countBootedIllustratorApp(), 2);
    const QString as = writeScript("Scripts/a.scpt", "FasdUAS 1.101.10");

    // The counter is created before doAppleScript so that it sees what that call defers. drain()
    // returning 1 means exactly one deferred call was queued and run.
    linktest::DeferredCallCounter counter;
    doAppleScript(FolderItem(as));
    EXPECT_EQ(counter.drain(), 1);
    // With two copies running, neither the runner nor osascript is called.
    EXPECT_TRUE(readLog(toolLog, "op", "runAppleScript").isEmpty());
    EXPECT_TRUE(readLog(toolLog, "op", "osascript").isEmpty());
    EXPECT_FALSE(IsScriptRunning);
}

} // namespace
