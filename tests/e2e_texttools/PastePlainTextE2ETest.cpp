// Paste Plain Text from the hotkey to the document of a real stand-in Illustrator.
#include "../texttools/ModalAnswerer.h"
#include "app/App.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/forIllustrator.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"
#include "platform/linux/StandinProtocol.h"
#include "support/FakePlatform.h"
#include "support/StandinIllustrator.h"
#include "texttools/SuperTextArea.h"
#include "texttools/TextSearchWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Failures show the texts, not their bytes.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kWait = 30000; // a loaded machine starts a Qt program slowly

// The stand-in's document as it starts; its first line is "Untitled-1".
const QString kDocument
    = QStringLiteral("Untitled-1\nType or select text here; Kelbo pastes at the selection.");

QString u(std::u32string_view codePoints)
{
    return QString::fromUcs4(codePoints.data(), qsizetype(codePoints.size()));
}

class PastePlainTextE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        kelbotest::installStandinDesktopPorts(desktop);
        Platform::install(std::make_unique<LinuxDesktop>());
        forIllustrator::IsScriptRunning = false;

        bundle = dir.filePath("Adobe Illustrator 2025/Adobe Illustrator 2025.app");
        ASSERT_TRUE(standin.startJoined(desktop->serverName(), Platform::workspace(), bundle,
                                        dir.filePath("illustrator.log")));
        App::instance().curentAppNativePath = bundle;
    }
    void TearDown() override
    {
        if (TextSearchWindow* window = openWindow())
            window->close();
        standin.stop();
        App::instance().curentAppNativePath.clear();
        QGuiApplication::clipboard()->clear();
        Platform::reset();
    }

    // Puts the document's selection at START LENGTH (in UTF-16 units) and waits until it is there:
    // commands are taken in order, so once "select none" has shown, the next select has been made.
    void select(int start, int length)
    {
        standin.tell("select none");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !forIllustrator::IsSetCursorAI(bundle); }, kWait));
        standin.tell(QStringLiteral("select %1 %2").arg(start).arg(length));
        ASSERT_TRUE(QTest::qWaitFor([&] { return forIllustrator::IsSetCursorAI(bundle); }, kWait));
    }

    // Presses the Paste Plain Text hotkey with that clipboard, answering a warning with the button
    // of that name; answers how many warnings were shown.
    int paste(const QString& clipboard, const QString& answer = QString(), qint64 hotkeyId = 200)
    {
        QGuiApplication::clipboard()->setText(clipboard);
        kelbotest::ModalAnswerer answerer { answer };
        HotkeyNEW::run(hotkeyId);
        return answerer.shown;
    }

    static TextSearchWindow* openWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TextSearchWindow*>(w); window && window->isVisible())
                return window;
        return nullptr;
    }

    // The texts handed to the insertion script, in order.
    QStringList insertions() const
    {
        QStringList texts;
        for (const QJsonObject& run : standin.log("op", "doJavaScript"))
            texts << run.value("arguments").toArray().at(0).toString();
        return texts;
    }
    // The document after the last insertion: its text (paragraph ends as line feeds) and its
    // selection start and end.
    std::tuple<QString, int, int> document() const
    {
        const QList<QJsonObject> docs = standin.log("event", "document");
        if (docs.isEmpty())
            return { QString(), -1, -1 };
        const QJsonObject& d = docs.last();
        return { d.value("text").toString(), d.value("selectionStart").toInt(),
                 d.value("selectionEnd").toInt() };
    }

    QTemporaryDir dir;
    QString bundle;
    std::shared_ptr<StandinDesktop> desktop = std::make_shared<StandinDesktop>();
    kelbotest::StandinIllustrator standin;
};

} // namespace

TEST_F(PastePlainTextE2E, ComposedTextGoesInWithoutWarningAtEitherRegistration)
{
    select(0, 10);
    EXPECT_EQ(paste(u(U"e\u0301")), 0);
    EXPECT_EQ(insertions(), QStringList { u(U"\u00E9") });
    EXPECT_EQ(document(), std::make_tuple(u(U"\u00E9") + kDocument.mid(10), 1, 1));

    // The keypad twin of the key arrives under the id + 400 and does the same.
    EXPECT_EQ(paste(u(U"\u304B\u3099"), QString(), 600), 0);
    EXPECT_EQ(insertions().value(1), u(U"\u304C"));
    EXPECT_EQ(document(), std::make_tuple(u(U"\u00E9\u304C") + kDocument.mid(10), 2, 2));
}

TEST_F(PastePlainTextE2E, LineEndsArriveAsCarriageReturns)
{
    select(0, 10);
    EXPECT_EQ(paste("a\r\nb\nc"), 0);
    EXPECT_EQ(insertions(), QStringList { "a\rb\rc" });
    // The document shows each carriage return as a paragraph end.
    EXPECT_EQ(document(), std::make_tuple("a\nb\nc" + kDocument.mid(10), 5, 5));
}

TEST_F(PastePlainTextE2E, BothBranchesOfTheInsertionPutTheTextAtTheSelection)
{
    // Each case starts from the document as the previous one left it.
    struct {
        int start, length;
        QString after;
        int caret;
    } cases[] = {
        // A selection: the text takes its place, the caret follows it.
        { 0, 10, "XY\nType", 2 },
        // An empty selection after the second character: appended to the character before the caret.
        { 2, 0, "XY12\nType", 4 },
        // After the first character: still appended to the character before the caret.
        { 1, 0, "X3Y12\nType", 2 },
        // At the very start: there is no character before the caret, so the text is set there.
        { 0, 0, "45X3Y12\nType", 2 },
        // Right after a paragraph end.
        { 8, 0, "45X3Y12\n6Type", 9 },
    };
    const QStringList texts { "XY", "12", "3", "45", "6" };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        select(c.start, c.length);
        EXPECT_EQ(paste(texts.at(i)), 0);
        const auto [text, selStart, selEnd] = document();
        EXPECT_TRUE(text.startsWith(c.after)) << text.toStdString();
        EXPECT_EQ(selStart, c.caret);
        EXPECT_EQ(selEnd, c.caret);
    }
}

TEST_F(PastePlainTextE2E, UncomposableMarkWarnsAndEachAnswerDoesItsPart)
{
    const QString kana = u(U"\u3042\u3099");
    select(0, 10);

    // Cancel: nothing inserted, the served Illustrator is brought back to the front.
    standin.tell("deactivate");
    ASSERT_TRUE(QTest::qWaitFor([] { return Platform::workspace().frontApplication().isNull(); }, kWait));
    EXPECT_EQ(paste(kana, "Cancel"), 1);
    EXPECT_EQ(standin.log("op", "activate").size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Platform::workspace().frontApplication().bundlePath == bundle; },
                                kWait));
    EXPECT_TRUE(insertions().isEmpty());
    EXPECT_EQ(openWindow(), nullptr);

    // Confirm: the combining-character window shows the text; nothing is inserted.
    EXPECT_EQ(paste(kana + "\r\nx", "Confirm"), 1);
    TextSearchWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TextArea1()->allText(), kana + "\nx");
    EXPECT_TRUE(insertions().isEmpty());
    // The text area has the keys, and the first Search shows the mark it found.
    EXPECT_TRUE(
        QTest::qWaitFor([window] { return QApplication::focusWidget() == window->TextArea1(); }, kWait));
    QTest::mouseClick(window->PushButtonFind(), Qt::LeftButton);
    EXPECT_EQ(window->TextArea1()->selectedText(), u(U"\u3099"));
    EXPECT_TRUE(window->TextArea1()->isFindIndicatorShown());
    EXPECT_EQ(QApplication::focusWidget(), window->TextArea1());
    // Closing the window brings the served Illustrator to the front again.
    window->close();
    EXPECT_EQ(standin.log("op", "activate").size(), 2);

    // Paste: the text goes in with its mark.
    EXPECT_EQ(paste(kana, "Paste"), 1);
    EXPECT_EQ(insertions(), QStringList { kana });
    EXPECT_EQ(document(), std::make_tuple(kana + kDocument.mid(10), 2, 2));
}

// Far more than the socket takes at once: the request is written whole before Kelbo waits for Illustrator,
// so the text arrives at once, not when the wait times out.
TEST_F(PastePlainTextE2E, ALargePasteArrivesWholeAtOnceAndTheNextOneToo)
{
    QString large;
    for (int line = 0; large.size() < 1000000; ++line)
        large += QStringLiteral("Line %1: caf\u00E9, \u03A9 and \u8C48 in one text\n").arg(line);
    large.truncate(1000000);
    QString arrives = large;
    arrives.replace(u'\n', u'\r');

    // A request left waiting runs into the time-out; only that is slow enough to fail here.
    const int hang = kelbotest::scaledTimeout(60000);
    desktop->setRequestTimeout(2 * hang);
    select(0, 10);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(paste(large), 0);
    const qint64 took = clock.elapsed();
    const QStringList texts = insertions();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first() == arrives)
        << "the text arrived whole: " << texts.first().size() << " characters";
    EXPECT_LT(took, hang);

    EXPECT_EQ(paste("small"), 0);
    EXPECT_EQ(insertions().value(1), "small");
}

TEST_F(PastePlainTextE2E, NothingHappensWithoutATextSelection)
{
    standin.tell("select none");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !forIllustrator::IsSetCursorAI(bundle); }, kWait));
    EXPECT_EQ(paste(u(U"\u3042\u3099")), 0);
    EXPECT_TRUE(standin.log("op", "doJavaScript").isEmpty());
}

// A text the request to Illustrator cannot carry is refused before the request is built, and the user is
// told: one too long even as plain UTF-8, and one that fits as UTF-8 but not with its escapes.
TEST_F(PastePlainTextE2E, ATextTheRequestCannotCarryIsRefusedAndTheUserIsTold)
{
    struct {
        const char* what;
        QString clipboard;
    } cases[] = {
        { "over the cap as UTF-8", QString(StandinProtocol::kMaxRequestBytes + 1, QLatin1Char('x')) },
        { "over the cap once its quotes are escaped",
          QString(StandinProtocol::kMaxRequestBytes / 2, QLatin1Char('"')) },
    };
    select(0, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype activations = standin.log("op", "activate").size();
        QGuiApplication::clipboard()->setText(c.clipboard);
        kelbotest::ModalAnswerer answerer { QString() };
        HotkeyNEW::run(200);
        EXPECT_EQ(answerer.shown, 1);
        EXPECT_EQ(answerer.text, "The text on the clipboard is too large to paste into Illustrator.");
        EXPECT_TRUE(insertions().isEmpty());
        EXPECT_EQ(standin.log("op", "activate").size(), activations + 1) << "Illustrator gets the keys back";
    }
    // Nothing is left half sent: the next paste goes in.
    EXPECT_EQ(paste("small"), 0);
    EXPECT_EQ(insertions(), QStringList { "small" });
}

// What the stand-in's request counts for a text is what its line takes.
TEST(StandinRequestText, CountsWhatTheLineTakes)
{
    const auto lineBytes = [](const QString& text) {
        return StandinProtocol::encode({ { "a", text } }).size() - StandinProtocol::encode({ { "a", "" } }).size();
    };
    const QString texts[] = {
        "plain",
        "\"quoted\" and \\back\\slashed",
        u(U"\b\f\n\r\t"),
        u(U"\u0001\u001F\u007F"),
        u(U"\u00E9\u07FF\u0800\u8C48\uFFFF"),
        u(U"\U0001F600\U0010FFFF"),
        QString(QChar(0xD800)) + "a" + QChar(0xDC00) + QChar(0xD83D),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StandinProtocol::jsonTextBytes(text), lineBytes(text));
    }
}
