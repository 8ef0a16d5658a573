#include "texttools/TextSearchWindow.h"

#include "ScriptedIllustrator.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "support/FakePlatform.h"
#include "texttools/LocalizedTextSearch.h"
#include "texttools/SuperTextArea.h"
#include "texttools/forNSTextView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

QString u(std::u32string_view codePoints)
{
    return QString::fromUcs4(codePoints.data(), qsizetype(codePoints.size()));
}

class CombiningWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelbotest::installFakePlatform();
        ai.emplace(QStringLiteral("/Applications/Adobe Illustrator 2025.app"));
        App::instance().curentAppNativePath = ai->path;
        window = TextSearchWindow::instance();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        KTRY_VERIFY(window.isNull());
        App::instance().curentAppNativePath.clear();
    }

    SuperTextArea* area() const { return window->TextArea1(); }
    QString label() const { return window->LabelCodePoint()->text(); }
    void setText(const QString& text, qint64 location = 0, qint64 length = 0)
    {
        area()->setPlainText(text);
        forNSTextView::selection(area(), location, length);
    }
    std::pair<int, int> selection() const
    {
        const QTextCursor c = area()->textCursor();
        return { c.selectionStart(), c.selectionEnd() - c.selectionStart() };
    }
    void search() { window->PushButtonFind()->click(); }
    void deleteMarks() { window->PushButtonDelete()->click(); }

    QPointer<TextSearchWindow> window;
    std::optional<kelbotest::ScriptedIllustrator> ai;
};

} // namespace

TEST_F(CombiningWindow, OpensWithItsControls)
{
    EXPECT_EQ(TextSearchWindow::instance(), window.data());
    EXPECT_EQ(window->windowTitle(), "Kelbo - Search a Combining Character");
    EXPECT_TRUE(window->isVisible());
    // The menu bar sits above the content, which keeps its size.
    QWidget* content = area()->parentWidget();
    KTRY_COMPARE(content->size(), QSize(400, 400));
    EXPECT_EQ(window->width(), 400);
    const int barHeight = window->height() - content->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(content->y(), barHeight);
    EXPECT_EQ(area()->geometry(), QRect(0, 74, 400, 326));
    EXPECT_EQ(window->PopupMenu1()->currentText(), "16");
    EXPECT_EQ(window->PopupMenu1()->count(), 12);
    EXPECT_EQ(area()->myTextSize(), 16);
    EXPECT_TRUE(label().isEmpty());
    EXPECT_EQ(window->PushButtonFind()->text(), "Search");
    EXPECT_EQ(window->PushButtonDelete()->width(), window->PushButtonDelete()->sizeHint().width() + 20);
    EXPECT_EQ(window->PushButtonDelete()->x(), 20);
    // Bound edges keep their distances when the window grows.
    window->resize(600, 500 + barHeight);
    KTRY_COMPARE(area()->geometry(), QRect(0, 74, 600, 426));
    EXPECT_EQ(window->PopupMenu1()->geometry(), QRect(518, 41, 62, 20));
    EXPECT_EQ(window->PushButtonFind()->geometry(), QRect(20, 10, 80, 20));
}

TEST_F(CombiningWindow, SearchSelectsEachMarkInTurnAndWraps)
{
    setText(u(U"a\u0301b\u0302c\u0303"));
    const std::pair<int, int> expected[] = { { 1, 1 }, { 3, 1 }, { 5, 1 }, { 1, 1 } };
    const char* labels[] = { "U+0301", "U+0302", "U+0303", "U+0301" };
    for (int i = 0; i < 4; ++i) {
        search();
        EXPECT_EQ(selection(), expected[i]) << i;
        EXPECT_EQ(label(), labels[i]) << i;
    }
}

TEST_F(CombiningWindow, SearchFindsAMarkAfterACharacterBeyondTheBasicPlane)
{
    setText(u(U"\U0001D11Ea\u0308"));
    search();
    EXPECT_EQ(selection(), std::make_pair(3, 1));
    EXPECT_EQ(label(), "U+0308");
}

TEST_F(CombiningWindow, SearchWithoutMarksSaysSoUntilTheSelectionChanges)
{
    setText("abc", 1, 1);
    search();
    EXPECT_EQ(label(), "There was not a Combining Character.");
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    forNSTextView::selection(area(), 0, 2);
    EXPECT_EQ(label(), "a b");
    forNSTextView::selection(area(), 2, 0);
    EXPECT_EQ(label(), "");
}

TEST_F(CombiningWindow, DeleteRemovesTheMarksOfTheSelectionAsOneUndoStep)
{
    setText(u(U"xe\u0301a\u0308y"), 1, 4);
    deleteMarks();
    EXPECT_EQ(area()->allText(), "xeay");
    EXPECT_EQ(label(), "e a");
    area()->undo();
    EXPECT_EQ(area()->allText(), u(U"xe\u0301a\u0308y"));
}

TEST_F(CombiningWindow, DeletionStaysApartFromTypingAfterIt)
{
    setText(u(U"xe\u0301a\u0308"), 5, 0);
    QTest::keyClicks(area(), "q");
    forNSTextView::selection(area(), 1, 4);
    deleteMarks();
    forNSTextView::selection(area(), 3, 0);
    QTest::keyClicks(area(), "z");
    EXPECT_EQ(area()->allText(), "xeazq");
    area()->undo();
    EXPECT_EQ(area()->allText(), "xeaq");
    area()->undo();
    EXPECT_EQ(area()->allText(), u(U"xe\u0301a\u0308q"));
    area()->undo();
    EXPECT_EQ(area()->allText(), u(U"xe\u0301a\u0308"));
}

TEST_F(CombiningWindow, DeleteWithoutMarksInTheSelectionChangesNothing)
{
    setText(u(U"ab\u0301"), 0, 2);
    deleteMarks();
    EXPECT_EQ(label(), "There was not a Combining Character in selection.");
    EXPECT_EQ(area()->allText(), u(U"ab\u0301"));
    forNSTextView::selection(area(), 1, 0);
    deleteMarks();
    EXPECT_EQ(label(), "There was not a Combining Character in selection.");
    EXPECT_EQ(area()->allText(), u(U"ab\u0301"));
}

TEST_F(CombiningWindow, LabelShowsTheSelectedCharacters)
{
    struct {
        std::u32string_view text;
        qint64 location, length;
        const char* label;
    } cases[] = {
        { U"e\u0301", 0, 2, "e U+0301" },
        { U"x\U0001D165", 1, 2, "U+1D165" },
        { U"a b", 0, 3, "a   b" },
        { U" a\n", 0, 3, "a" },
        { U"a\tb", 0, 3, "a \t b" },
        { U"   ", 0, 3, "" },
        { U"abc", 1, 0, "" },
    };
    for (const auto& c : cases) {
        setText(u(c.text), c.location, c.length);
        EXPECT_EQ(label(), c.label);
    }
}

TEST_F(CombiningWindow, SizeMenuSetsTheWholeTextSizeAndKeepsIt)
{
    setText("abc");
    window->PopupMenu1()->setCurrentText("36");
    EXPECT_EQ(area()->myTextSize(), 36);
    EXPECT_EQ(area()->font().pixelSize(), 36);
    forNSTextView::selection(area(), 1, 1);
    EXPECT_EQ(area()->font().pixelSize(), 36);
}

TEST_F(CombiningWindow, ClosingBringsTheServedIllustratorBack)
{
    EXPECT_TRUE(window->FileClose());
    KTRY_VERIFY(window.isNull());
    EXPECT_EQ(ai->activations(), 1);
    // The next request builds a fresh window with the initial settings.
    window = TextSearchWindow::instance();
    EXPECT_EQ(window->PopupMenu1()->currentText(), "16");
    EXPECT_TRUE(window->TextArea1()->allText().isEmpty());
}

TEST_F(CombiningWindow, WindowMenuCommandsAreHandled)
{
    window->activateWindow();
    EXPECT_TRUE(window->WindowBringAlltoFront());
    EXPECT_TRUE(window->WindowZoom());
    EXPECT_TRUE(window->WindowMinimize());
}

// The shared menu bar's items, chosen while the window is in front, act on it.
TEST_F(CombiningWindow, MenuBarItemsActOnTheWindowInFront)
{
    ASSERT_TRUE(window->findChild<QMenuBar*>());
    const auto bringToFront = [this] {
        window->showNormal();
        window->activateWindow();
        KTRY_COMPARE(QApplication::activeWindow(), window.data());
    };
    const auto choose = [](const char* name) {
        MainMenuBar::MainMenuBar()->updateMenuStates();
        QAction* item = MainMenuBar::MainMenuBar()->item(QString::fromLatin1(name));
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
    };
    bringToFront();
    choose("WindowZoom");
    KTRY_VERIFY(window->isMaximized());
    choose("WindowZoom");
    KTRY_VERIFY(!window->isMaximized());
    choose("WindowBringAlltoFront");
    EXPECT_TRUE(window->isVisible());
    choose("WindowMinimize");
    KTRY_VERIFY(window->isMinimized());
    bringToFront();
    choose("FileClose");
    KTRY_VERIFY(window.isNull());
    EXPECT_EQ(ai->activations(), 1);
}

TEST(CombiningWindowTexts, TranslatedByTheirKeys)
{
    kelbotest::installFakePlatform();
    EXPECT_EQ(LocalizedTextSearch::kSearch("ja"), QString::fromUtf8("検索"));
    EXPECT_EQ(LocalizedTextSearch::kSearch_CC("ja"), QString::fromUtf8("Kelbo - 結合文字の検索"));
    EXPECT_EQ(LocalizedTextSearch::kThere_was_not_CC("en"), "There was not a Combining Character.");
}
