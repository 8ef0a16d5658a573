/*
 * Exercises the combining character window on the fake platform with a fresh instance per test;
 * closing deletes it, and the QPointer checks this. The helpers set text and selections by
 * position and length and read back the selection, the code point label, undo results and wrap
 * mode. Rendered pixels are used to check the find indicator, the text inset, how the label fits
 * its width, and contrast in both palettes. Layout, menu bar items, focus, translations and very
 * long lines are covered as well.
 */
#include "texttools/TextSearchWindow.h"

#include "ScriptedIllustrator.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "look/ThemePalette.h"
#include "support/FakePlatform.h"
#include "texttools/CodePointLabel.h"
#include "texttools/LocalizedTextSearch.h"
#include "texttools/SuperTextArea.h"
#include "texttools/forNSTextView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <functional>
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
        // instance() creates the window when none exists; TearDown requires that closing deletes
        // it, so the next test gets the initial settings.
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
    // location and length count UTF-16 units, as QTextCursor positions do.
    void setText(const QString& text, qint64 location = 0, qint64 length = 0)
    {
        area()->setPlainText(text);
        forNSTextView::selection(area(), location, length);
    }
    // Returns start and length, matching the location and length order that setText takes.
    std::pair<int, int> selection() const
    {
        const QTextCursor c = area()->textCursor();
        return { c.selectionStart(), c.selectionEnd() - c.selectionStart() };
    }
    // click() bypasses mouse and focus handling; clickSearch is used where it matters whether a
    // real press takes the focus.
    void search() { window->PushButtonFind()->click(); }
    // As the user presses it: a real mouse click on the button.
    void clickSearch() { QTest::mouseClick(window->PushButtonFind(), Qt::LeftButton); }
    QImage textPicture() const { return area()->viewport()->grab().toImage(); }
    void deleteMarks() { window->PushButtonDelete()->click(); }

    QPointer<TextSearchWindow> window;
    std::optional<kelbotest::ScriptedIllustrator> ai;
};

// Pixels of the picture within a small distance of the colour.
int pixelsOf(const QImage& image, const QColor& color)
{
    // A pixel counts when the summed absolute RGB differences are under 24, so anti-aliased edges
    // close to the colour count as well.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) + qAbs(c.blue() - color.blue())
                < 24)
                ++count;
        }
    return count;
}

// The rows (or columns) of the picture that hold anything darker than its background.
QList<int> inkedLines(const QImage& image, Qt::Orientation along)
{
    // The top-left pixel is taken as the background, so the picture must not have ink in that
    // corner.
    const QColor background = image.pixelColor(0, 0);
    QList<int> lines;
    const int count = along == Qt::Horizontal ? image.height() : image.width();
    const int length = along == Qt::Horizontal ? image.width() : image.height();
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < length; ++j) {
            const QColor c = along == Qt::Horizontal ? image.pixelColor(j, i) : image.pixelColor(i, j);
            // A line counts as inked as soon as one pixel is more than 40 lightness below the
            // background; the indices come out in ascending order.
            if (c.lightness() + 40 < background.lightness()) {
                lines << i;
                break;
            }
        }
    return lines;
}

} // namespace

TEST_F(CombiningWindow, OpensWithItsControls)
{
    EXPECT_EQ(TextSearchWindow::instance(), window.data());
    EXPECT_EQ(window->windowTitle(), "Kelbo - Search a Combining Character");
    EXPECT_TRUE(window->isVisible());
    // The menu bar sits above the content, which keeps its size.
    QWidget* content = area()->parentWidget();
    // 400 wide, or wider as far as the delete button's caption needs: the pop-up menu keeps its distance.
    const int width = qMax(400, 20 + window->PushButtonDelete()->sizeHint().width() + 20 + 18 + 62 + 20);
    KTRY_COMPARE(content->size(), QSize(width, 400));
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(window->minimumWidth(), width);
    EXPECT_GE(window->PopupMenu1()->x() - window->PushButtonDelete()->geometry().right() - 1, 18);
    const int barHeight = window->height() - content->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(content->y(), barHeight);
    // The text area starts 74 below the content's top and fills the rest: 400 − 74 = 326.
    EXPECT_EQ(area()->geometry(), QRect(0, 74, width, 326));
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
    // The menu stays 20 from the right edge: at width 600 its x is 600 − 20 − 62 = 518.
    EXPECT_EQ(window->PopupMenu1()->geometry(), QRect(518, 41, 62, 20));
    EXPECT_EQ(window->PushButtonFind()->geometry(), QRect(20, 10, 80, 20));
}

TEST_F(CombiningWindow, SearchSelectsEachMarkInTurnAndWraps)
{
    setText(u(U"a\u0301b\u0302c\u0303"));
    // The marks sit at UTF-16 positions 1, 3 and 5; the fourth search wraps back to the first.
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
    // U+1D11E takes two UTF-16 units, so a is at 2 and the mark at 3.
    setText(u(U"\U0001D11Ea\u0308"));
    search();
    EXPECT_EQ(selection(), std::make_pair(3, 1));
    EXPECT_EQ(label(), "U+0308");
}

TEST_F(CombiningWindow, SearchWithoutMarksSaysSoUntilTheSelectionChanges)
{
    // The message stays only until the selection moves. A new selection shows its characters
    // separated by spaces, and an empty selection clears the label.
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
    // The selection from 1 with length 4 covers e, U+0301, a and U+0308. After the delete the
    // label shows e and a, and a single undo brings both marks back.
    setText(u(U"xe\u0301a\u0308y"), 1, 4);
    deleteMarks();
    EXPECT_EQ(area()->allText(), "xeay");
    EXPECT_EQ(label(), "e a");
    area()->undo();
    EXPECT_EQ(area()->allText(), u(U"xe\u0301a\u0308y"));
}

TEST_F(CombiningWindow, DeletionStaysApartFromTypingAfterIt)
{
    // Three undos remove z, then the deletion, then q, so each edit is its own undo step.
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
    // The selection covers a and b but stops before U+0301 at position 2, so no mark lies inside
    // it.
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
    // Characters are joined by single spaces, so a space in the text shows as three spaces between
    // its neighbours. Whitespace at the ends is dropped: the three spaces give an empty label. A
    // mark is named by its code point, and a surrogate pair by the single code point it encodes.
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
    // The size applies to the area's whole font, and a later selection change keeps it.
    window->PopupMenu1()->setCurrentText("36");
    EXPECT_EQ(area()->myTextSize(), 36);
    EXPECT_EQ(area()->font().pixelSize(), 36);
    forNSTextView::selection(area(), 1, 1);
    EXPECT_EQ(area()->font().pixelSize(), 36);
}

TEST_F(CombiningWindow, ClosingBringsTheServedIllustratorBack)
{
    // The one activation run is the script that brings the served Illustrator forward on close.
    EXPECT_TRUE(window->FileClose());
    KTRY_VERIFY(window.isNull());
    EXPECT_EQ(ai->activations(), 1);
    // The next request builds a fresh window with the initial settings.
    window = TextSearchWindow::instance();
    EXPECT_EQ(window->PopupMenu1()->currentText(), "16");
    EXPECT_TRUE(window->TextArea1()->allText().isEmpty());
}

// The shared menu bar's items, chosen while the window is in front, act on it.
TEST_F(CombiningWindow, MenuBarItemsActOnTheWindowInFront)
{
    ASSERT_TRUE(window->findChild<QMenuBar*>());
    const auto bringToFront = [this] {
        window->showNormal();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    };
    // updateMenuStates runs first so that the enabled state reflects the window now in front.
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

TEST_F(CombiningWindow, TheTextAreaHasTheKeysAndButtonsNeverTakeThem)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::focusWidget(), area());
    // Typed keys reach the text at once, through the window as the system delivers them.
    ASSERT_TRUE(window->windowHandle());
    // Keys go to the window handle as the system delivers them; the focus inside the window routes
    // them to the text area.
    QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(window->windowHandle(), Qt::Key_B, Qt::NoModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return area()->allText() == "ab"; }));
    area()->setPlainText(u(U"e\u0301"));
    clickSearch();
    EXPECT_EQ(QApplication::focusWidget(), area()) << "a pressed button leaves the focus where it was";
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    QTest::mouseClick(window->PushButtonDelete(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), area());
    EXPECT_EQ(area()->allText(), "e");
    // Tab leaves the text for the size menu, past both buttons.
    QTest::keyClick(area(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->PopupMenu1());
}

TEST_F(CombiningWindow, AFoundMarkShowsSelectedAndBrieflyHighlightedWhereverTheFocusIs)
{
    const QColor highlight = area()->palette().color(QPalette::Active, QPalette::Highlight);
    struct {
        const char* where;
        std::function<void()> moveFocus;
    } cases[] = {
        { "text area focused", [] {} },
        { "size menu focused", [this] { window->PopupMenu1()->setFocus(Qt::TabFocusReason); } },
        { "another window in front",
          [] {
              auto* other = new QWidget;
              other->setAttribute(Qt::WA_DeleteOnClose);
              other->show();
              other->activateWindow();
              ASSERT_TRUE(QTest::qWaitForWindowActive(other));
          } },
    };
    for (const auto& c : cases) {
        // At 36 px the marked character covers more than 30 pixels, so the pixel counts have room;
        // setText resets the text for each case.
        window->PopupMenu1()->setCurrentText("36");
        setText(u(U"ab\u0301c"));
        c.moveFocus();
        clickSearch();
        ASSERT_EQ(selection(), std::make_pair(2, 1)) << c.where;
        ASSERT_TRUE(area()->isFindIndicatorShown()) << c.where;
        EXPECT_GT(pixelsOf(textPicture(), SuperTextArea::findIndicatorColor()), 30) << c.where;
        // The indicator goes by itself; the selection stays shown.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !area()->isFindIndicatorShown(); }, 10000)) << c.where;
        const QImage after = textPicture();
        EXPECT_EQ(pixelsOf(after, SuperTextArea::findIndicatorColor()), 0) << c.where;
        EXPECT_GT(pixelsOf(after, highlight), 30) << c.where;
        // Closes the extra window from the third case; with WA_DeleteOnClose this also deletes it.
        if (QWidget* other = QApplication::activeWindow(); other && other != window)
            other->close();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
}

TEST_F(CombiningWindow, AnEditEndsTheFindIndicator)
{
    setText(u(U"ae\u0301"));
    search();
    ASSERT_TRUE(area()->isFindIndicatorShown());
    // Moving the cursor alone is not checked here; the typed x is the edit that must end the
    // indicator.
    QTest::keyClick(area(), Qt::Key_Right);
    QTest::keyClicks(area(), "x");
    EXPECT_FALSE(area()->isFindIndicatorShown());
}

TEST_F(CombiningWindow, TheTextKeepsItsInsetFromEveryEdge)
{
    // A 200-character first line forces wrapping, and 40 further lines make the area scroll so
    // that the bottom inset can be checked.
    area()->setPlainText(QString(40, QLatin1Char('\n')).prepend(QString(200, QLatin1Char('M'))) + "MMMM");
    forNSTextView::selection(area(), 0, 0);
    QImage top = textPicture();
    QList<int> rows = inkedLines(top, Qt::Horizontal);
    QList<int> columns = inkedLines(top, Qt::Vertical);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_GE(rows.first(), 6) << "space above the first line";
    EXPECT_GE(columns.first(), 6) << "space at the left";
    // The left inset must fall between 6 and 10 pixels.
    EXPECT_LE(columns.first(), 10) << "and no more than the inset";
    EXPECT_LE(columns.last(), top.width() - 1 - 6) << "space at the right: long lines wrap before it";
    area()->verticalScrollBar()->setValue(area()->verticalScrollBar()->maximum());
    const QImage bottom = textPicture();
    rows = inkedLines(bottom, Qt::Horizontal);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_LE(rows.last(), bottom.height() - 1 - 6) << "space below the last line";
}

TEST_F(CombiningWindow, TheCodePointLabelShowsOneLineThatFitsItsWidth)
{
    CodePointLabel* label = window->LabelCodePoint();
    const int barHeight = window->height() - area()->parentWidget()->height();
    // The longest message shows whole at the first width: the same picture as in a wider label.
    setText("abc", 0, 2);
    deleteMarks();
    ASSERT_EQ(label->text(), "There was not a Combining Character in selection.");
    EXPECT_EQ(label->shownText(), label->text());
    const QImage narrow = label->grab().toImage();
    window->resize(700, 400 + barHeight);
    // The label is 130 narrower than the window: at 700 it is 570 wide.
    ASSERT_TRUE(QTest::qWaitFor([label] { return label->width() == 700 - 130; }));
    const QImage wide = label->grab().toImage();
    // The message already fits at the first width, so the wider picture must start with the narrow
    // one and be blank beyond it.
    EXPECT_EQ(wide.copy(0, 0, narrow.width(), narrow.height()), narrow);
    EXPECT_TRUE(
        inkedLines(wide.copy(narrow.width(), 0, wide.width() - narrow.width(), wide.height()), Qt::Vertical)
            .isEmpty());

    // A long selection is cut at its end with an ellipsis, never in a glyph at the edge.
    const int first = window->minimumWidth();
    window->resize(first, 400 + barHeight);
    ASSERT_TRUE(QTest::qWaitFor([label, first] { return label->width() == first - 130; }));
    QString marks;
    for (int i = 0; i < 60; ++i)
        marks += u(U"a\u0301");
    setText(marks, 0, marks.size());
    EXPECT_TRUE(label->text().startsWith("a U+0301 a U+0301"));
    // U+2026 replaces the cut-off part; the rest of shownText must be a prefix of text, so the cut
    // lands between characters.
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
    EXPECT_TRUE(label->text().startsWith(label->shownText().chopped(1)));
    const QImage cut = label->grab().toImage();
    const QList<int> columns = inkedLines(cut, Qt::Vertical);
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_LT(columns.last(), cut.width() - 1) << "a blank column at the edge: the ellipsis is whole";

    // A selection over a line end: one line of text, whole in the label's height.
    setText("ab\ncd", 1, 3);
    // text keeps the line end between separators, while shownText shows it as a space so the label
    // stays on one line.
    EXPECT_EQ(label->text(), "b \n c");
    EXPECT_EQ(label->shownText(), "b   c");
    const QList<int> rows = inkedLines(label->grab().toImage(), Qt::Horizontal);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_LE(rows.last() - rows.first(), label->fontMetrics().height());
    EXPECT_GT(rows.first(), 0);
    EXPECT_LT(rows.last(), label->height() - 1);
}

// The label's texts follow the window's appearance: black on a light window; on a dark one as readable as
// the windows' hint texts.
TEST_F(CombiningWindow, CodePointLabelReadsInBothAppearances)
{
    // The reference is the contrast of 0x3F3F3F on the light window colour; each label state must
    // reach 90% of it.
    const double hint
        = ThemePalette::contrast(QColor(0x3F3F3F), ThemePalette::palette(false).color(QPalette::Window));
    CodePointLabel* label = window->LabelCodePoint();
    // Going back to light after dark checks that switching the palette restores the black text.
    for (const bool dark : { false, true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        window->setPalette(ThemePalette::palette(dark));
        const QColor background = window->palette().color(QPalette::Window);
        ASSERT_EQ(ThemePalette::isDark(background), dark);
        for (const bool found : { false, true }) {
            if (found) {
                setText(u(U"e\u0301"), 0, 2);
            } else {
                setText("abc");
                search();
            }
            ASSERT_FALSE(label->text().isEmpty());
            const QImage shot = label->grab().toImage();
            // Starts at 1, the lowest contrast ratio, and keeps the highest contrast of any pixel
            // against the window background.
            double most = 1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    most = qMax(most, ThemePalette::contrast(shot.pixelColor(x, y), background));
            EXPECT_GE(most, hint * 0.9) << label->text().toStdString();
        }
        if (!dark) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
    }
}

TEST(CombiningWindowTexts, TranslatedByTheirKeys)
{
    kelbotest::installFakePlatform();
    // Each text is looked up by its key for a language code.
    EXPECT_EQ(LocalizedTextSearch::kSearch("ja"), QString::fromUtf8("検索"));
    EXPECT_EQ(LocalizedTextSearch::kSearch_CC("ja"), QString::fromUtf8("Kelbo - 結合文字の検索"));
    EXPECT_EQ(LocalizedTextSearch::kThere_was_not_CC("en"), "There was not a Combining Character.");
}

// A line of a megabyte pasted into the text area arrives whole, and once it is all selected the label shows
// its start cut with an ellipsis; so does a long run of characters that take no width.
TEST_F(CombiningWindow, AMegabyteLineArrivesWholeAndItsSelectionIsLabelledByItsStart)
{
    QString line;
    // Appends numbered groups until the line reaches a million UTF-16 units; the groups contain a
    // composed and a decomposed letter.
    for (int i = 0; line.size() < 1000000; ++i)
        line += QStringLiteral("%1 caf\u00E9 e\u0301 \u8C48 ").arg(i);
    QGuiApplication::clipboard()->setText(line);
    area()->paste();
    EXPECT_TRUE(area()->allText() == line) << area()->allText().size() << " characters arrived";

    CodePointLabel* label = window->LabelCodePoint();
    // Ten thousand U+200B take no width, so they cannot all fit by width; the label must still be
    // cut and end in an ellipsis.
    const QString zeroWidth(10000, QChar(0x200B));
    struct {
        const char* what;
        QString text, labelStart;
    } cases[] = {
        { "the line", line, "0   c a f \u00E9   e U+0301   \u8C48   1" },
        { "characters of no width", zeroWidth, "\u200B \u200B" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setText(c.text, 0, c.text.size());
        const QString shown = label->shownText();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(label->text().startsWith(shown.chopped(1)));
        // The shown text, ellipsis included, must fit within the label's contents width.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
        EXPECT_TRUE(label->text().startsWith(c.labelStart));
    }
}

// Qt wraps a line with few places to break in time that grows with the square of its length (minutes for a
// megabyte): such a line is never wrapped, and wrapping comes back once no such line is left.
TEST_F(CombiningWindow, AHugeLineScrollsSidewaysInsteadOfWrapping)
{
    // The 30000 identical letters give no place to break; the 5000 short lines give the wrap mode
    // something to change back to.
    const QString huge(30000, QLatin1Char('e'));
    const QString lines = QStringLiteral("caf\u00E9 e\u0301\n").repeated(5000);
    struct {
        const char* what;
        std::function<void()> edit;
        QPlainTextEdit::LineWrapMode wrap;
    } steps[] = {
        { "text in lines", [&] { area()->setPlainText(lines); }, QPlainTextEdit::WidgetWidth },
        { "a huge line pasted after them",
          [&] {
              QGuiApplication::clipboard()->setText(huge);
              // lines ends with LF, so the paste fills the empty last block and makes it the huge
              // line.
              area()->moveCursor(QTextCursor::End);
              area()->paste();
          },
          QPlainTextEdit::NoWrap },
        { "a key typed", [&] { area()->insertPlainText(QStringLiteral("x")); }, QPlainTextEdit::NoWrap },
        { "the huge line cut down",
          [&] {
              QTextCursor c = area()->textCursor();
              // The cursor sits at the end of the huge line plus the typed x; selecting back to
              // the block start removes the whole line and leaves no huge line.
              c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
              c.removeSelectedText();
          },
          QPlainTextEdit::WidgetWidth },
        { "the huge line put in by Confirm", [&] { area()->setPlainText(huge); }, QPlainTextEdit::NoWrap },
        { "all selected and a short text pasted over it",
          [&] {
              // Pasting over a full selection replaces the huge line with a short text, so
              // wrapping returns.
              QGuiApplication::clipboard()->setText(QStringLiteral("caf\u00E9"));
              area()->selectAll();
              area()->paste();
          },
          QPlainTextEdit::WidgetWidth },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        EXPECT_EQ(area()->lineWrapMode(), step.wrap);
    }
}
