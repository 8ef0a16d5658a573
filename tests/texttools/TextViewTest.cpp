/*
 * Tests for the text area and the find helpers, driven through a SuperTextArea fixture. Every
 * position and length is in UTF-16 code units, so each supplementary character built by u() takes
 * two of them. setText loads the plain text and then places the selection with
 * forNSTextView::selection. Most tests read the result back with selectionOf, which turns the
 * cursor into a (location, length) pair. The find tests call RegExMBS_LoopSearch with the
 * combining-mark pattern by default and check both its return code and where the selection lands.
 */
#include "texttools/SuperTextArea.h"
#include "texttools/forNSTextView.h"
#include "texttools/forTextViewFind.h"

#include <QGlyphRun>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Builds a QString from code points; a code point above U+FFFF becomes a surrogate pair, two
// UTF-16 units.
QString u(std::u32string_view codePoints)
{
    return QString::fromUcs4(codePoints.data(), qsizetype(codePoints.size()));
}

// A selection as start and length in UTF-16 units, compared field by field so EXPECT_EQ can check
// it directly.
struct Sel {
    qint64 location;
    qint64 length;
    bool operator==(const Sel&) const = default;
};

// Lets gtest print a Sel as "(location, length)" when an expectation fails.
std::ostream& operator<<(std::ostream& os, const Sel& s)
{
    return os << "(" << s.location << ", " << s.length << ")";
}

Sel selectionOf(const QPlainTextEdit& view)
{
    const QTextCursor c = view.textCursor();
    // Length is end minus start, so a bare caret gives length 0 whichever way the selection was
    // made.
    return { c.selectionStart(), c.selectionEnd() - c.selectionStart() };
}

class TextView : public ::testing::Test
{
protected:
    void setText(const QString& text, Sel sel = { 0, 0 })
    {
        area.setPlainText(text);
        forNSTextView::selection(&area, sel.location, sel.length);
    }
    // The default pattern matches any Unicode mark, so the find tests step from one combining mark
    // to the next.
    qint64 findNext(const QString& pattern = QStringLiteral("\\p{M}"))
    {
        return forTextViewFind::RegExMBS_LoopSearch(&area, pattern, false);
    }

    SuperTextArea area;
};

} // namespace

TEST_F(TextView, TextBetweenPositions)
{
    // Seven UTF-16 units: a=0, b=1, the pair at 2..3, c=4, newline=5, d=6.
    setText(u(U"ab\U0001D11Ec\nd"));
    struct {
        qint64 start, end;
        QString expected;
    } cases[] = {
        { 0, 0, "" },     { 0, 2, "ab" }, { 2, 4, u(U"\U0001D11E") },
        { 4, 7, "c\nd" }, { 0, 8, "" },   { -1, 2, "" },
        { 3, 3, "" },     { 3, 2, "" },
    };
    // An end past the length (8 > 7), a negative start, an empty range and a reversed range all
    // give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(forNSTextView::getTextWithPosition(&area, c.start, c.end), c.expected)
            << c.start << ".." << c.end;
    // One unit for "a" plus two for the surrogate pair gives 3.
    EXPECT_EQ(forNSTextView::LenUTF16(u(U"a\U0001D11E")), 3);
    EXPECT_EQ(forNSTextView::LenUTF16(QString()), 0);
}

TEST_F(TextView, InsertAtSelectionSelectsTheInsertedTextAndUndoes)
{
    // Selection {2, 3} covers "e", the newline and "t".
    setText("one\ntwo", { 2, 3 });
    EXPECT_EQ(forNSTextView::selText(&area), "e\nt");
    const auto range = forNSTextView::insertTextSelection(&area, "XYZW");
    EXPECT_EQ(area.toPlainText(), "onXYZWwo");
    EXPECT_EQ((Sel { range.location, range.length }), (Sel { 2, 4 }));
    EXPECT_EQ(selectionOf(area), (Sel { 2, 4 }));
    // Inserting an empty string deletes the selection and leaves the caret where it began.
    forNSTextView::insertTextSelection(&area, QString());
    EXPECT_EQ(area.toPlainText(), "onwo");
    EXPECT_EQ(selectionOf(area), (Sel { 2, 0 }));
    // Each insertion is its own undo step, so two undos are needed to get back to the text set by
    // setText.
    area.undo();
    EXPECT_EQ(area.toPlainText(), "onXYZWwo");
    area.undo();
    EXPECT_EQ(area.toPlainText(), "one\ntwo");
}

TEST_F(TextView, PlainTextAreaOpensWithItsSettings)
{
    EXPECT_EQ(area.myTextSize(), 16);
    EXPECT_EQ(area.font().pixelSize(), 16);
    EXPECT_EQ(area.font().families().value(0), "HiraKakuProN-W3");
    EXPECT_FALSE(area.font().kerning());
    // No ligatures: every letter keeps its own glyph, in a face that has ligatures.
    QFont face = area.font();
    face.setFamilies({ "DejaVu Sans" });
    // Twelve characters that give twelve glyphs show that no letter pair, such as "fi" or "ffi",
    // was merged into a single ligature glyph.
    QTextLayout layout("office fi fl", face);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += run.glyphIndexes().size();
    EXPECT_EQ(glyphs, 12);
    EXPECT_EQ(area.tabStopDistance(), 28.0);
    EXPECT_TRUE(area.document()->defaultTextOption().tabs().isEmpty());
    EXPECT_EQ(area.document()->documentMargin(), 6);
}

TEST_F(TextView, AllTextAndSelectedTextEditAsTyping)
{
    setText("old");
    area.setAllText("abc");
    EXPECT_EQ(area.allText(), "abc");
    EXPECT_EQ(area.textCursor().position(), 3);
    // An empty setAllText leaves the text alone and adds no undo step, so the undo count must not
    // change.
    const int steps = area.document()->availableUndoSteps();
    area.setAllText(QString());
    EXPECT_EQ(area.allText(), "abc");
    EXPECT_EQ(area.document()->availableUndoSteps(), steps);
    // A single undo goes back past "abc" to "old", so setAllText is recorded as one undoable edit.
    area.undo();
    EXPECT_EQ(area.allText(), "old");

    setText("abc", { 1, 1 });
    area.setSelectedText("x");
    EXPECT_EQ(area.allText(), "axc");
    // With the caret at the end, setSelectedText inserts there rather than replacing anything.
    forNSTextView::selection(&area, 3, 0);
    area.setSelectedText("d");
    EXPECT_EQ(area.allText(), "axcd");
    forNSTextView::selection(&area, 0, 2);
    EXPECT_EQ(area.selectedText(), "ax");
    area.setSelectedText(QString());
    EXPECT_EQ(area.allText(), "cd");
}

TEST_F(TextView, SelectionChangeSetsTheFontThenSignalsOnce)
{
    setText("abcdef");
    // The new size is only stored; the font keeps 16 px until the next selection change.
    area.setMyTextSize(36);
    EXPECT_EQ(area.font().pixelSize(), 16);
    int sizeSeen = 0;
    int raised = 0;
    // The handler reads the font while the signal is being emitted, which shows the font is
    // updated before SelChange is raised.
    QObject::connect(&area, &SuperTextArea::SelChange, [&] {
        ++raised;
        sizeSeen = area.font().pixelSize();
    });
    forNSTextView::selection(&area, 1, 3);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sizeSeen, 36);
    // Setting the same selection again raises no signal.
    forNSTextView::selection(&area, 1, 3);
    EXPECT_EQ(raised, 1);
    forNSTextView::selection(&area, 2, 0);
    EXPECT_EQ(raised, 2);
}

TEST_F(TextView, FindNextWalksTheMarksAndWrapsAround)
{
    setText(u(U"\u0301a\u0302b\u0303"));
    // The marks sit at 0, 2 and 4. After the last one the search wraps to the first, and the
    // pattern repeats.
    const Sel expected[] = { { 0, 1 }, { 2, 1 }, { 4, 1 }, { 0, 1 }, { 2, 1 } };
    for (const Sel& sel : expected) {
        EXPECT_EQ(findNext(), 0);
        EXPECT_EQ(selectionOf(area), sel);
    }
    // From a caret at the very end, the search wraps and selects the first mark.
    forNSTextView::selection(&area, 5, 0);
    EXPECT_EQ(findNext(), 0);
    EXPECT_EQ(selectionOf(area), (Sel { 0, 1 }));
}

TEST_F(TextView, FindNextCoversExactlyTheMatchAfterWideCharacters)
{
    // Each supplementary character takes two units, so the only mark is at unit 6 with length 1.
    setText(u(U"\U0001D11E\u00E9x\U0001D11E\u0308y"));
    EXPECT_EQ(findNext(), 0);
    EXPECT_EQ(selectionOf(area), (Sel { 6, 1 }));
    EXPECT_EQ(forNSTextView::selText(&area), u(U"\u0308"));
}

TEST_F(TextView, FindNextWithoutMatchOrWithBadPatternChangesNothing)
{
    setText("abc", { 1, 1 });
    // -1 means no match and -2 means an unusable pattern; in both cases the selection stays as it
    // was.
    EXPECT_EQ(findNext(), -1);
    EXPECT_EQ(selectionOf(area), (Sel { 1, 1 }));
    EXPECT_EQ(findNext("("), -2);
    EXPECT_EQ(findNext(QString()), -2);
    EXPECT_EQ(selectionOf(area), (Sel { 1, 1 }));
}

TEST_F(TextView, EmptyMatchStepsOneWholeCodePoint)
{
    // "b?" matches empty at the caret; the next search starts after the surrogate pair, not inside it.
    setText(u(U"\U0001D11Eb"));
    EXPECT_EQ(findNext("b?"), 0);
    EXPECT_EQ(selectionOf(area), (Sel { 2, 1 }));
    // At the end of the text an empty match wraps to the first match.
    forNSTextView::selection(&area, 3, 0);
    EXPECT_EQ(findNext("b?"), 0);
    EXPECT_EQ(selectionOf(area), (Sel { 0, 0 }));
    // The lookahead fails at 0 and matches empty at 1; an empty match away from the caret is
    // selected as it is.
    setText("ab", { 0, 0 });
    EXPECT_EQ(findNext("(?=b)"), 0);
    EXPECT_EQ(selectionOf(area), (Sel { 1, 0 }));
}

TEST_F(TextView, ReplaceInSelection)
{
    // Selection {1, 4} covers e, mark, a, mark. Removing both marks leaves "ea", and the selection
    // is narrowed to cover those 2 units.
    setText(u(U"xe\u0301a\u0308y"), { 1, 4 });
    EXPECT_EQ(forTextViewFind::RegExMBS_ReplaceSelection(&area, "\\p{M}", QString(), false), 0);
    EXPECT_EQ(area.allText(), "xeay");
    EXPECT_EQ(selectionOf(area), (Sel { 1, 2 }));

    setText(u(U"a\u0301\u0302b"), { 1, 2 });
    EXPECT_EQ(forTextViewFind::RegExMBS_ReplaceSelection(&area, "\\p{M}", QString(), false), 0);
    EXPECT_EQ(area.allText(), "ab");
    EXPECT_EQ(selectionOf(area), (Sel { 1, 0 }));
    // Both deletions are undone together, so the replacement is one undo step.
    area.undo();
    EXPECT_EQ(area.allText(), u(U"a\u0301\u0302b"));

    // An empty selection, a selection without a match and a bad pattern all return -1 and leave
    // the text as it was.
    setText("abc", { 1, 0 });
    EXPECT_EQ(forTextViewFind::RegExMBS_ReplaceSelection(&area, "b", "x", false), -1);
    setText("abc", { 0, 1 });
    EXPECT_EQ(forTextViewFind::RegExMBS_ReplaceSelection(&area, "b", "x", false), -1);
    EXPECT_EQ(forTextViewFind::RegExMBS_ReplaceSelection(&area, "(", "x", false), -1);
    EXPECT_EQ(area.allText(), "abc");

    setText("xaBy", { 1, 2 });
    // With the flag set, "(a)(b)" matches "aB", and the back-references put group 2 before group
    // 1, giving "Ba".
    EXPECT_EQ(forTextViewFind::RegExMBS_ReplaceSelection(&area, "(a)(b)", "\\2\\1", true), 0);
    EXPECT_EQ(area.allText(), "xBay");
}
