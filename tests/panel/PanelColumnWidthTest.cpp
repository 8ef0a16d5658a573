// The shortcut column: as wide as its widest text in the list's font plus 10, counting only the rows in the
// list, and recomputed a tenth of a second after a folder row collapses.
#include "ShownPanel.h"
#include "look/SystemFonts.h"

#include <QElapsedTimer>
#include <QFontMetricsF>

namespace {

// The list's font for each list size, from the smallest setting up: name and text size.
QFont listSizeFont(int listSize)
{
    switch (listSize) {
    case -1:
        return SystemFonts::font("System", 16);
    case 0:
        return SystemFonts::font("System");
    case 1:
        return SystemFonts::font("System", 12);
    case 2:
        return SystemFonts::font("SmallSystem");
    default:
        return SystemFonts::font("SmallSystem", 10);
    }
}

int widthOf(const QString& text, int listSize)
{
    return int(QFontMetricsF(listSizeFont(listSize)).horizontalAdvance(text));
}

} // namespace

TEST_F(PanelFixture, TheShortcutColumnIsItsWidestTextPlusTen)
{
    const QString narrow = "\u2318B";
    const QString wide = "\u2325\u2318F5";
    const QString hidden = "\u2303\u2325\u21E7\u2318F12";
    const QString a = file(scripts("a.jsx"));
    const QString b = file(scripts("b.jsx"));
    const QString inside = file(scripts("Closed/inside.jsx"));
    file(scripts("plain.jsx"));
    ShortcutPrefs::pArrRegist = { line(a, "\u2318,map_B"), line(b, "\u2325\u2318,map_F5"),
                                  line(inside, "\u2303\u2325\u21E7\u2318,map_F12") };
    for (int size = -1; size <= 3; ++size) {
        SCOPED_TRACE(testing::Message() << "list size " << size);
        Preferences::pPanelFontSize = size;
        list.setScriptAI(app());
        ASSERT_EQ(rows().size(), 4) << "the closed folder's script is no row";
        EXPECT_EQ(list.getColumn1Width(),
                  QString::number(qMax(widthOf(narrow, size), widthOf(wide, size)) + 10));
        EXPECT_EQ(list.Listbox1.ColumnWidths, "*," + list.getColumn1Width() + ",0");
        EXPECT_TRUE(list.IsVisibleHotkey);
        // The widest text is that of the opened folder's script once it is a row.
        ASSERT_GT(widthOf(hidden, size), widthOf(wide, size));
        list.Listbox1.setExpanded(rowNamed("Closed"), true);
        EXPECT_EQ(list.Listbox1.column1Width(), widthOf(hidden, size) + 10);
        list.Listbox1.setExpanded(rowNamed("Closed"), false);
    }
    // Shortcuts not shown: no column, whatever the texts.
    Preferences::pShowHotkey = false;
    list.setScriptAI(app());
    EXPECT_EQ(list.Listbox1.ColumnWidths, "*,0,0");
    EXPECT_FALSE(list.IsVisibleHotkey);
}

TEST_F(ShownPanel, ACollapseRecomputesTheColumnsATenthOfASecondLater)
{
    const QString inside = file(scripts("Tools/inside.jsx"));
    file(scripts("top.jsx"));
    ShortcutPrefs::pArrRegist = { line(inside, "\u2325\u2318,map_F11") };
    showPanel(1, QRect(40, 40, 300, 250));
    if (HasFatalFailure())
        return;
    PanelList& rows = panel->list.Listbox1;
    rows.setExpanded(0, true);
    ASSERT_EQ(rows.RowCount(), 3);
    const QString open = rows.ColumnWidths;
    ASSERT_NE(open, "*,0,0") << "an expansion recomputes the columns at once";

    // Timers may fire a little early, never much.
    constexpr qint64 kSoonest = 90;
    QElapsedTimer clock;
    clock.start();
    rows.setExpanded(0, false);
    EXPECT_EQ(rows.ColumnWidths, open) << "not at once";
    QCoreApplication::processEvents();
    // A process kept off the processor that long rightly finds them recomputed.
    if (clock.elapsed() < kSoonest)
        EXPECT_EQ(rows.ColumnWidths, open) << "not at the next turn of the event loop";
    KTRY_COMPARE(rows.ColumnWidths, QString("*,0,0"));
    EXPECT_GE(clock.elapsed(), kSoonest);
    EXPECT_FALSE(panel->list.IsVisibleHotkey);
}
