// The panel's frame as the user changes it: collapsed to its header and restored by a double-click there (a
// collapsed frame cannot be resized), and what a close leaves in the settings.
#include "ShownPanel.h"
#include "look/BackdropCanvas.h"
#include "look/CloseButton.h"
#include "panel/PanelListView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <qpa/qwindowsysteminterface.h>

namespace {

class PanelFrame : public ShownPanel
{
protected:
    void SetUp() override
    {
        ShownPanel::SetUp();
        for (int i = 0; i < 30; ++i)
            file(scripts(QString("Script %1.jsx").arg(i, 2, 10, QLatin1Char('0'))));
    }
    void doubleClickHeader() { QTest::mouseDClick(panel->Canvas1, Qt::LeftButton, {}, QPoint(60, 8)); }
    void expectExpanded(const QRect& frame, int minimumWidth)
    {
        EXPECT_EQ(panel->geometry(), frame);
        EXPECT_FALSE(Preferences::pIsMinimize);
        EXPECT_EQ(panel->minimumSize(), QSize(minimumWidth, 100));
        EXPECT_EQ(panel->maximumSize(), QSize(32000, 32000));
        EXPECT_TRUE(panel->CanvasResize->isVisible());
        EXPECT_TRUE(panel->Listbox1()->isVisible());
    }
    // Shown at that frame, closed, and shown again as a switch to Illustrator shows it.
    void showAgain(const QRect& frame)
    {
        Preferences::pIsMinimize = false;
        showPanel(1, frame);
        if (HasFatalFailure())
            return;
        closePanel();
        panel = PanelWindow::instance();
        panel->show();
    }
};

TEST_F(PanelFrame, AHeaderDoubleClickCollapsesToAFixedFrameAndRestores)
{
    showPanel(1, QRect(40, 40, 300, 250));
    if (HasFatalFailure())
        return;
    // What the Illustrator link gives a panel for a long Illustrator name.
    panel->setMinimumWidth(190);

    doubleClickHeader();
    EXPECT_EQ(panel->geometry(), QRect(40, 40, 300, 38));
    EXPECT_TRUE(Preferences::pIsMinimize);
    EXPECT_EQ(Preferences::pPanelWidth, 300);
    EXPECT_EQ(Preferences::pPanelHeight, 250);
    // Fixed both ways, so that the window manager offers no resize.
    EXPECT_EQ(panel->minimumSize(), QSize(300, 38));
    EXPECT_EQ(panel->maximumSize(), QSize(300, 38));
    EXPECT_FALSE(panel->CanvasResize->isVisible());
    EXPECT_FALSE(panel->Listbox1()->isVisible());

    doubleClickHeader();
    expectExpanded(QRect(40, 40, 300, 250), 190);
}

TEST_F(PanelFrame, ARestoreRaisesALowStoredHeightAndComesBackOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    showPanel(1, QRect(screen.left() + 40, screen.bottom() - 100, 300, 90));
    if (HasFatalFailure())
        return;
    // The stored height was raised to the least height at open.
    EXPECT_EQ(panel->height(), 100);
    EXPECT_EQ(Preferences::pPanelHeight, 100);
    doubleClickHeader();
    ASSERT_EQ(panel->height(), 38);

    Preferences::pPanelHeight = 80;
    doubleClickHeader();
    EXPECT_EQ(panel->height(), 100);
    EXPECT_EQ(Preferences::pPanelHeight, 100);

    doubleClickHeader();
    Preferences::pPanelHeight = 250;
    doubleClickHeader();
    EXPECT_EQ(panel->size(), QSize(300, 250));
    EXPECT_TRUE(screen.contains(panel->geometry())) << "pulled back inside the screen";
}

// A longer Illustrator name while collapsed widens the fixed header; the restored panel keeps that least
// width.
TEST_F(PanelFrame, ALeastWidthSetWhileCollapsedHoldsAfterTheRestore)
{
    const struct {
        int least;
        int collapsedWidth;
    } cases[] = { { 250, 300 }, { 350, 350 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.least);
        showPanel(1, QRect(40, 40, 300, 250));
        if (HasFatalFailure())
            return;
        doubleClickHeader();
        panel->setMinimumWidth(c.least);
        EXPECT_EQ(panel->size(), QSize(c.collapsedWidth, 38));
        EXPECT_EQ(panel->minimumSize(), panel->maximumSize());
        doubleClickHeader();
        expectExpanded(QRect(40, 40, c.collapsedWidth, 250), c.least);
    }
}

// Closing stores the selected row, the scroll bar's value and, unless Kelbo is quitting, the hidden flag; a
// collapsed panel stores its place and state but leaves the size from before it collapsed.
TEST_F(PanelFrame, AClosedPanelStoresWhatTheNextOneRestores)
{
    struct Case {
        const char* name;
        int row;
        bool collapsed;
        bool quitting;
    };
    const Case cases[] = {
        { "close button", 4, false, false },
        { "close button, no row selected", -1, false, false },
        { "close button, collapsed", 7, true, false },
        { "quitting", 6, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::pIsMinimize = false;
        showPanel(1, QRect(40, 40, 260, 250));
        if (HasFatalFailure())
            return;
        Preferences::pIsHidePanel = false;
        panel->list.Listbox1.setListIndex(c.row);
        panel->ScrollBar1->setValue(3);
        ASSERT_EQ(panel->list.Listbox1.ScrollPosition(), 3);
        if (c.collapsed)
            doubleClickHeader();
        panel->move(70, 90);
        // Width and height no close may store.
        Preferences::pPanelWidth = 280;
        Preferences::pPanelHeight = 270;
        if (c.quitting) {
            panel->Event_CancelClose(true);
            panel->Event_Close();
        } else {
            QTest::mouseClick(panel->CanvasClose, Qt::LeftButton, {}, QPoint(8, 8));
        }
        EXPECT_EQ(Preferences::pPanelListIndex, c.row);
        EXPECT_EQ(Preferences::pPanelScrollPosition, 3);
        EXPECT_EQ(Preferences::pIsHidePanel, !c.quitting);
        EXPECT_EQ(Preferences::pPanelLeft, 70);
        EXPECT_EQ(Preferences::pPanelTop, 90);
        EXPECT_EQ(Preferences::pIsMinimize, c.collapsed);
        EXPECT_EQ(QSize(int(Preferences::pPanelWidth), int(Preferences::pPanelHeight)),
                  c.collapsed ? QSize(280, 270) : QSize(260, 250));
        if (!c.quitting) {
            EXPECT_EQ(PanelWindow::existing(), nullptr) << "a closed panel is gone";
            KTRY_VERIFY(panel.isNull());
        }
    }
}

// A window manager taking the panel in reparents it into a frame made at the screen's origin and only then
// places that frame, so for a moment it reports the panel at 0,0, painted there. A panel closed in that moment
// (Illustrator switched to again at once) must store the frame it was shown at, or the next panel opens in
// the corner; once the manager has reported the panel in its place, what it reports (an Alt-drag) is stored.
TEST_F(PanelFrame, AFrameReportedBeforeThePanelIsPlacedIsNotStored)
{
    using WSI = QWindowSystemInterface;
    for (const bool placed : { false, true }) {
        SCOPED_TRACE(placed ? "placed" : "being taken in");
        showAgain(QRect(40, 40, 300, 250));
        if (HasFatalFailure())
            return;
        const auto report = [this](const QPoint& at) {
            WSI::handleGeometryChange<WSI::SynchronousDelivery>(panel->windowHandle(), QRect(at, QSize(300, 250)));
            ASSERT_EQ(panel->pos(), at) << "the window manager's report reached the panel";
        };
        report(QPoint(0, 0));
        panel->repaint();
        if (placed) {
            report(QPoint(40, 40));
            report(QPoint(100, 60));
        }
        panel->Event_CancelClose(true);
        panel->Event_Close();
        EXPECT_EQ(QPoint(int(Preferences::pPanelLeft), int(Preferences::pPanelTop)),
                  placed ? QPoint(100, 60) : QPoint(40, 40));
        EXPECT_EQ(QSize(int(Preferences::pPanelWidth), int(Preferences::pPanelHeight)), QSize(300, 250));
    }
}

TEST_F(PanelFrame, APanelReportedOnlyAtItsFramesOriginAsksForItsPlaceAgain)
{
    // Some window managers place a panel shown again without telling it: its menus would open from the
    // screen's corner.
    using WSI = QWindowSystemInterface;
    showAgain(QRect(40, 40, 300, 250));
    if (HasFatalFailure())
        return;
    WSI::handleGeometryChange<WSI::SynchronousDelivery>(panel->windowHandle(), QRect(0, 0, 300, 250));
    ASSERT_EQ(panel->pos(), QPoint(0, 0));
    KTRY_COMPARE(panel->pos(), QPoint(40, 40));

    // The same panel hidden and shown again, as often as the user likes: each show asks once more.
    for (int show = 2; show <= 3; ++show) {
        SCOPED_TRACE(show);
        panel->hide();
        panel->show();
        WSI::handleGeometryChange<WSI::SynchronousDelivery>(panel->windowHandle(), QRect(0, 0, 300, 250));
        ASSERT_EQ(panel->pos(), QPoint(0, 0));
        KTRY_COMPARE(panel->pos(), QPoint(40, 40));
    }
}

} // namespace
