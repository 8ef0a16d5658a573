// The row a click, a double-click or a right-click acts on is the row the list draws under the pointer, at
// every scroll position the panel's bar and the wheel reach, in lists whose height is and is not a whole
// number of rows. The view's own hit test (indexAt) is what the user sees.
#include "ShownPanel.h"
#include "panel/PanelListView.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

class RowUnderPointer : public ShownPanel
{
protected:
    void SetUp() override
    {
        ShownPanel::SetUp();
        for (int i = 0; i < 30; ++i)
            file(scripts(QString("Script %1.jsx").arg(i, 2, 10, QLatin1Char('0'))));
    }

    // A shown panel 260 wide whose list is listHeight high, at that list size.
    void showPanel(int listSize, int listHeight)
    {
        ShownPanel::showPanel(listSize, QRect(40, 40, 260, listHeight + 38 + 12));
        if (HasFatalFailure())
            return;
        ASSERT_EQ(panel->Listbox1()->height(), listHeight);
        ASSERT_EQ(panel->list.Listbox1.RowCount(), 30);
    }

    // The file name of the row the view draws at y; empty below the last row.
    QString drawnAt(int y) const
    {
        const QModelIndex index = panel->Listbox1()->indexAt(QPoint(kX, y));
        if (!index.isValid())
            return {};
        return AliasConvert::toFolderitem(panel->list.Listbox1.row(index.row()).aliasString()).Name();
    }
    QString selected() const { return panel->list.rowFile().Name(); }
    QPoint inWindow(int y) const { return panel->Listbox1()->viewport()->mapTo(panel, QPoint(kX, y)); }

    // A right-click at y through the window system; whether a menu came (it is closed at once).
    bool rightClick(int y)
    {
        bool menu = false;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menu = true;
                popup->close();
            }
        });
        closer.start();
        QTest::mouseClick(panel->windowHandle(), Qt::RightButton, {}, inWindow(y));
        closer.stop();
        return menu;
    }

    void turnWheelToTheEnd()
    {
        QScrollBar* bar = panel->ScrollBar1;
        for (int turns = 0; turns < 100 && bar->value() < bar->maximum(); ++turns) {
            const QPointF at(kX, 20);
            QWheelEvent wheel(at, panel->Listbox1()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(panel->Listbox1()->viewport(), &wheel);
        }
    }

    static constexpr int kX = 40;
};

TEST_F(RowUnderPointer, EveryClickActsOnTheRowDrawnUnderThePointer)
{
    struct Layout {
        int listSize, rowHeight, listHeight;
    };
    // Heights that are a whole number of rows (10 × 23, 12 × 17) and heights that are not.
    const Layout layouts[] = { { 0, 23, 200 }, { 0, 23, 230 }, { 3, 17, 200 }, { 3, 17, 204 } };
    enum Scroll { Top, Middle, EndByBar, EndByWheel };
    for (const Layout& layout : layouts) {
        showPanel(layout.listSize, layout.listHeight);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(panel->list.Listbox1.DefaultRowHeight, layout.rowHeight);
        QScrollBar* bar = panel->ScrollBar1;
        ASSERT_GT(bar->maximum(), 0);
        for (const Scroll scroll : { Top, Middle, EndByBar, EndByWheel }) {
            static const char* const names[]
                = { "the top", "the middle", "the end by the bar", "the end by the wheel" };
            SCOPED_TRACE(testing::Message() << "list " << layout.listHeight << " high, rows of "
                                            << layout.rowHeight << ", scrolled to " << names[scroll]);
            bar->setValue(0);
            if (scroll == Middle)
                bar->setValue(bar->maximum() / 2);
            else if (scroll == EndByBar)
                bar->setValue(bar->maximum());
            else if (scroll == EndByWheel)
                turnWheelToTheEnd();
            ASSERT_EQ(bar->value(),
                      scroll == Top          ? 0
                          : scroll == Middle ? bar->maximum() / 2
                                             : bar->maximum());
            ASSERT_EQ(panel->list.Listbox1.ScrollPosition(), bar->value());

            int wrong = 0;
            for (int y = 0; y < layout.listHeight; ++y) {
                const QString drawn = drawnAt(y);
                panel->list.Listbox1.setListIndex(-1);
                QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, inWindow(y));
                const QString clicked = selected();

                panel->list.Listbox1.setListIndex(-1);
                ran.clear();
                QTest::mouseDClick(panel->windowHandle(), Qt::LeftButton, {}, inWindow(y));
                const QString run = ran.value(0);

                panel->list.Listbox1.setListIndex(-1);
                const bool menu = rightClick(y);
                const QString rightClicked = selected();

                if (clicked != drawn || run != drawn || rightClicked != drawn || menu == drawn.isEmpty()) {
                    if (++wrong <= 3)
                        ADD_FAILURE()
                            << "y " << y << ": drawn " << drawn.toStdString() << ", clicked "
                            << clicked.toStdString() << ", run " << run.toStdString() << ", right-clicked "
                            << rightClicked.toStdString() << (menu ? " with" : " without") << " a menu";
                }
            }
            EXPECT_EQ(wrong, 0) << "y positions that act on another row than the one drawn";
            // Scrolling by wheel or by clicking never parts the bar from the list.
            EXPECT_EQ(panel->list.Listbox1.ScrollPosition(), bar->value());
        }
    }
}

// A switch to Illustrator fills the panel before it shows it, and the list's view is made at that first show:
// the list comes up at its remembered position, in rows of its size, from the first frame.
TEST_F(RowUnderPointer, AListFilledWhileHiddenComesUpAtItsRememberedPosition)
{
    for (const int listSize : { 0, 3 }) {
        SCOPED_TRACE(testing::Message() << "list size " << listSize);
        Preferences::pPanelScrollPosition = 5;
        showPanel(listSize, 200);
        if (HasFatalFailure())
            return;
        const int rowHeight = panel->list.Listbox1.DefaultRowHeight;
        EXPECT_EQ(panel->ScrollBar1->value(), 5);
        EXPECT_EQ(drawnAt(0).toStdString(), "Script 05.jsx");
        EXPECT_EQ(drawnAt(rowHeight).toStdString(), "Script 06.jsx");
        EXPECT_EQ(panel->Listbox1()->rowHeight(6), rowHeight);
    }
}

// At the end of its range the bar shows the last row whole, with room below it: a right-click there selects
// nothing and shows no menu.
TEST_F(RowUnderPointer, BelowTheLastRowNothingIsSelectedAndNoMenuComes)
{
    showPanel(0, 230);
    if (HasFatalFailure())
        return;
    panel->ScrollBar1->setValue(panel->ScrollBar1->maximum());
    const QRect last = panel->Listbox1()->visualRect(panel->Listbox1()->model()->index(29, 0));
    ASSERT_LT(last.bottom(), 230 - 1);
    panel->list.Listbox1.setListIndex(3);
    EXPECT_FALSE(rightClick(last.bottom() + 2));
    EXPECT_EQ(panel->list.Listbox1.ListIndex(), -1);
}

// In single-click mode a right-click shows no menu and changes no selection (nor runs anything).
TEST_F(RowUnderPointer, SingleClickModeHasNoContextMenu)
{
    showPanel(0, 200);
    if (HasFatalFailure())
        return;
    Preferences::pIsSingleClick = true;
    panel->list.Listbox1.setListIndex(3);
    ran.clear();
    EXPECT_FALSE(rightClick(5));
    EXPECT_EQ(panel->list.Listbox1.ListIndex(), 3);
    EXPECT_TRUE(ran.isEmpty());
}

} // namespace
