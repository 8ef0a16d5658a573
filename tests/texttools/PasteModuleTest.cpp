/*
 * Drives PasteModule::RunPaste against a scripted Illustrator on the fake platform. Each test puts
 * text on the clipboard and lets a ModalAnswerer press a named button in any warning box. It then
 * reads back from the recorded script runs what was inserted, how often the selection was tested
 * and how often Illustrator was activated. Text that composes goes in composed, with CR line ends
 * and no dialog. A mark with no composed form raises a warning: Paste inserts the text, Cancel
 * brings Illustrator back, and Confirm opens the combining character window with it. A link with a
 * smaller byte bound refuses oversized text and says so.
 */
#include "texttools/PasteModule.h"

#include "ModalAnswerer.h"
#include "ScriptedIllustrator.h"
#include "app/App.h"
#include "common/MsgBox.h"
#include "support/FakeDesktop.h"
#include "support/FakePlatform.h"
#include "texttools/SuperTextArea.h"
#include "texttools/TextSearchWindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The same path serves as the ScriptedIllustrator's bundle path and as App's current application,
// so the scripts the paste runs match the sources the helper compares against.
const QString kIllustrator = QStringLiteral("/Applications/Adobe Illustrator 2025.app");

// Lets the tests name characters by code point; code points beyond the first plane become
// surrogate pairs, two QChars each.
QString u(std::u32string_view codePoints)
{
    return QString::fromUcs4(codePoints.data(), qsizetype(codePoints.size()));
}

class PastePlainText : public ::testing::Test
{
protected:
    // The fake platform must be in place before the ScriptedIllustrator is built, because its
    // constructor casts Platform's workspace and script host to the fake types.
    void SetUp() override
    {
        kelbotest::installFakePlatform();
        ai.emplace(kIllustrator);
        App::instance().curentAppNativePath = kIllustrator;
    }
    // Closes any modal box or combining character window a test left open, so the next test's
    // openWindow and ModalAnswerer start from an empty screen; the QPointer guards against the box
    // deleting itself while it closes.
    void TearDown() override
    {
        if (QPointer<QWidget> window = QApplication::activeModalWidget())
            window->close();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TextSearchWindow*>(w))
                window->close();
        }
        App::instance().curentAppNativePath.clear();
        QGuiApplication::clipboard()->clear();
    }

    // The answerer is built before RunPaste so that its 5 ms timer fires inside the dialog's own
    // event loop. Its findings are copied out before it goes out of scope, because its timer stops
    // with it.
    void paste(const QString& clipboard, const QString& answer = QString())
    {
        QGuiApplication::clipboard()->setText(clipboard);
        kelbotest::ModalAnswerer answerer { answer };
        PasteModule::RunPaste();
        dialogs = answerer.shown;
        dialogText = answerer.text;
        dialogInfo = answerer.informativeText;
        dialogButtons = answerer.captions;
        dialogDefault = answerer.defaultButton;
        dialogEscape = answerer.escapeButton;
        dialogIcon = answerer.icon;
    }
    QStringList insertedTexts() const { return ai->inserted(); }
    int appActivations() const
    {
        // Counts activations made through the desktop port, which are separate from the activation
        // script that ai->activations() counts.
        return static_cast<kelbotest::FakeDesktop&>(Platform::desktop()).activations;
    }
    // Only a visible window counts, so a window that was closed after a Cancel or Paste does not
    // show up as open.
    TextSearchWindow* openWindow() const
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TextSearchWindow*>(w); window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    std::optional<kelbotest::ScriptedIllustrator> ai;
    int dialogs = 0;
    QString dialogText, dialogInfo;
    QStringList dialogButtons;
    QString dialogDefault, dialogEscape;
    QMessageBox::Icon dialogIcon = QMessageBox::NoIcon;
};

} // namespace

// Each case goes in without a warning, and the selection is tested once per paste. For example, e
// followed by U+0301 arrives as U+00E9, and ka followed by the voicing mark arrives as ga. The Ohm
// and Angstrom signs, which NFC would replace with other code points, arrive unchanged.
TEST_F(PastePlainText, ComposedTextIsInsertedWithoutDialog)
{
    struct {
        std::u32string_view clipboard, inserted;
    } cases[] = {
        { U"e\u0301", U"\u00E9" },
        { U"\u304B\u3099", U"\u304C" },
        { U"\u2126 \u212B", U"\u2126 \u212B" },
        { U"plain words", U"plain words" },
    };
    for (const auto& c : cases) {
        // executions accumulate across pastes; without this, the second case would count two
        // selection tests and two insertions.
        kelbotest::ScriptedIllustrator::scripts().executions.clear();
        paste(u(c.clipboard));
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(ai->selectionTests(), 1);
        EXPECT_EQ(insertedTexts(), QStringList { u(c.inserted) });
    }
}

TEST_F(PastePlainText, LineEndsBecomeCarriageReturns)
{
    // CR LF, a lone LF and a lone CR each become one CR: the four letters arrive as a, CR, b, CR,
    // c, CR, d.
    paste("a\r\nb\nc\rd");
    EXPECT_EQ(insertedTexts(), QStringList { "a\rb\rc\rd" });
}

TEST_F(PastePlainText, NothingHappensWithoutTextSelectionOrClipboardText)
{
    // With no text selected, the paste stops after the selection test, even for a text that would
    // otherwise raise a warning.
    ai->textSelected = false;
    paste(u(U"a\u0340"));
    EXPECT_EQ(ai->selectionTests(), 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(insertedTexts().isEmpty());

    ai->textSelected = true;
    // A clipboard holding only an image has no text, so nothing is inserted and no box is shown.
    // executions were not cleared, so zero activations covers both halves of the test.
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(picture);
    kelbotest::ModalAnswerer answerer { QString() };
    PasteModule::RunPaste();
    EXPECT_EQ(answerer.shown, 0);
    EXPECT_TRUE(insertedTexts().isEmpty());
    EXPECT_EQ(ai->activations(), 0);
}

TEST_F(PastePlainText, UncomposableMarkAsksAndPasteInsertsIt)
{
    // U+3099 after U+3042 has no composed form, so the warning appears; Paste inserts the text as
    // it is, with its LF turned into CR.
    paste(u(U"\u3042\u3099\n"), "Paste");
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dialogIcon, QMessageBox::Warning);
    EXPECT_EQ(dialogText, "You are about to paste a uncomposable combining character");
    EXPECT_EQ(dialogInfo, "Illustrator.app which supported a combining character is after CC 2014.");
    EXPECT_TRUE(dialogButtons.contains("Confirm"));
    EXPECT_TRUE(dialogButtons.contains("Paste"));
    EXPECT_TRUE(dialogButtons.contains("Cancel"));
    EXPECT_EQ(insertedTexts(), QStringList { u(U"\u3042\u3099\r") });
    EXPECT_EQ(ai->activations(), 0);
    // After Paste, Illustrator comes back through the desktop rather than through the activation
    // script, and no combining character window remains.
    EXPECT_GE(appActivations(), 1);
    EXPECT_EQ(openWindow(), nullptr);
}

// Return confirms and Escape cancels; neither pastes a text that the user was warned about.
TEST_F(PastePlainText, ReturnConfirmsAndEscapeCancels)
{
    // The answerer records the object names of the default and escape buttons before pressing
    // Cancel.
    paste(u(U"\u3042\u3099"), "Cancel");
    EXPECT_EQ(dialogDefault, "Confirm");
    EXPECT_EQ(dialogEscape, "Cancel");
}

// The cancel button is the dialog's own: in the Japanese interface it speaks Japanese, as Kelbo's own
// buttons do, once the start-up has chosen the language.
TEST_F(PastePlainText, StandardCancelButtonSpeaksTheInterfaceLanguage)
{
    struct Case {
        QLocale locale;
        QStringList captions;
    };
    const Case cases[] = {
        { QLocale(QLocale::Japanese, QLocale::Japan),
          { "\u78BA\u8A8D", "\u30AD\u30E3\u30F3\u30BB\u30EB", "\u30DA\u30FC\u30B9\u30C8" } },
        { QLocale(QLocale::English), { "Confirm", "Cancel", "Paste" } },
    };
    // Both lists are sorted before they are compared, so only the set of captions matters, not
    // their order in the box. setMenuLocalText applies the default locale in the same way start-up
    // does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        App::instance().setMenuLocalText();
        paste(u(U"\u3042\u3099"), "Cancel");
        QStringList captions = dialogButtons;
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
    }
}

TEST_F(PastePlainText, ExcludedMarkKeptByTheSafeCompositionAsks)
{
    // U+0340 is excluded from composition, so the composition keeps it and the warning still
    // appears.
    paste(u(U"a\u0340"), "Paste");
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(insertedTexts(), QStringList { u(U"a\u0340") });
}

TEST_F(PastePlainText, CancelBringsIllustratorBackAndInsertsNothing)
{
    // Cancel inserts nothing, runs the activation script once and opens no window.
    paste(u(U"\u3042\u3099"), "Cancel");
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(insertedTexts().isEmpty());
    EXPECT_EQ(ai->activations(), 1);
    EXPECT_EQ(openWindow(), nullptr);
}

TEST_F(PastePlainText, ConfirmOpensTheCombiningCharacterWindowWithTheText)
{
    // The window receives the text with CR LF turned into LF and e with U+0301 composed, while the
    // uncomposable pair is kept.
    paste(u(U"\u3042\u3099\r\ne\u0301"), "Confirm");
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(insertedTexts().isEmpty());
    EXPECT_EQ(ai->activations(), 0);
    TextSearchWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TextArea1()->allText(), u(U"\u3042\u3099\n\u00E9"));

    // A second Confirm reuses the window, replacing its text and keeping its size.
    window->PopupMenu1()->setCurrentText("36");
    // o with U+0302 and U+0323 composes to U+1ED9; U+20DD has no composed form and stays, which is
    // what sends this paste to the window.
    paste(u(U"o\u0302\u0323\u20DD"), "Confirm");
    EXPECT_EQ(openWindow(), window);
    EXPECT_EQ(window->TextArea1()->allText(), u(U"\u1ED9\u20DD"));
    EXPECT_EQ(window->TextArea1()->myTextSize(), 36);
}

// A link to Illustrator that carries at most a few bytes of text: a clipboard text that cannot go in once
// composed is refused before anything is sent and the user is told; one that composing or its line ends
// bring under the bound goes in whole.
TEST_F(PastePlainText, TextTooLargeForTheLinkIsRefusedAndTheUserIsTold)
{
    // Shrinks the link's text bound to 12 bytes. The cases count bytes as UTF-8 does: U+00E9 is
    // two bytes, so seven of them make 14 and are over the bound; U+1F600 is four bytes, so three
    // make 12 and fit. e with U+0301 is 18 bytes for six pairs but 12 once composed. a CR LF
    // repeated six times is 18 bytes, but 12 once each pair is sent as one CR.
    class LimitedScriptHost : public kelbotest::FakeScriptHost
    {
    public:
        qint64 maxPropertyTextBytes() const override { return 12; }
    };
    // The new script host replaces the one SetUp installed, so ai is built again to launch
    // Illustrator and set its answers on this host.
    Platform::install(std::make_unique<LimitedScriptHost>());
    ai.emplace(kIllustrator);
    QStringList told;
    // Catches the message instead of showing it; the scope guard puts the previous presenter back
    // even when an expectation fails.
    const MsgBoxPresenter before = setMsgBoxPresenter([&told](const QString& text) { told << text; });
    auto restore = qScopeGuard([&before] { setMsgBoxPresenter(before); });

    const auto times = [](const QString& text, int n) { return text.repeated(n); };
    struct {
        const char* what;
        QString clipboard;
        QString inserted; // empty: refused
    } cases[] = {
        { "at the bound", times("x", 12), times("x", 12) },
        { "one byte over", times("x", 13), {} },
        { "two-byte letters over", times(u(U"\u00E9"), 7), {} },
        { "characters beyond the first plane over", times(u(U"\U0001F600"), 4), {} },
        { "characters beyond the first plane at the bound", times(u(U"\U0001F600"), 3),
          times(u(U"\U0001F600"), 3) },
        { "marks composed into letters", times(u(U"e\u0301"), 6), times(u(U"\u00E9"), 6) },
        { "kana and voicing marks composed", times(u(U"\u304B\u3099"), 4), times(u(U"\u304C"), 4) },
        { "Hangul letters composed into syllables", times(u(U"\u1100\u1161"), 4), times(u(U"\uAC00"), 4) },
        { "CR LF sent as one carriage return", times("a\r\n", 6), times("a\r", 6) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        kelbotest::ScriptedIllustrator::scripts().executions.clear();
        // compiled is cleared as well, so the check on refused cases sees only this paste's
        // scripts and not an insertion compiled by an earlier case.
        kelbotest::ScriptedIllustrator::scripts().compiled.clear();
        paste(c.clipboard);
        EXPECT_EQ(dialogs, 0);
        if (c.inserted.isEmpty()) {
            EXPECT_EQ(told, QStringList { "The text on the clipboard is too large to paste into Illustrator." });
            EXPECT_FALSE(kelbotest::ScriptedIllustrator::scripts().compiled.contains(
                ai->runSource(forIllustrator::kInsertionTemplate)));
            EXPECT_EQ(ai->activations(), 1) << "Illustrator gets the keys back";
        } else {
            EXPECT_TRUE(told.isEmpty());
            EXPECT_EQ(insertedTexts(), QStringList { c.inserted });
        }
    }
}
