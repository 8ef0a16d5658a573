/*
 * Tests window placement and chrome in WindowEx. AdjustFrame runs against FakeFrame, a recording
 * WindowFrame, inside a fixed 1440x875 area, and each parameterised case states both the final
 * frame and how many setBounds calls the correction took. The remaining tests show real QWidgets
 * on a fake platform and poll with waitFor until geometry settles. They check that AdjustWindow
 * and MoveToCenter keep a window on its screen, that AdjustedGeometry predicts AdjustWindow, and
 * that the chrome calls touch only their own window flags.
 */
#include "common/WindowEx.h"

#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A window frame that does exactly what it is told and remembers every frame it was given.
class FakeFrame : public WindowEx::WindowFrame
{
public:
    // Current bounds: setBounds replaces it, and resize changes only its size, keeping the origin.
    QRectF frame;
    bool isResizable = true;
    QSize minimum;
    // One entry per setBounds call, in call order; resize adds none, so the counts in AdjustCase
    // measure moves made through setBounds only.
    QList<QRect> applied;

    QRectF bounds() const override { return frame; }
    void setBounds(int left, int top, int width, int height) override
    {
        frame = QRectF(left, top, width, height);
        applied << QRect(left, top, width, height);
    }
    bool resizable() const override { return isResizable; }
    QSize size() const override { return frame.size().toSize(); }
    QSize minimumSize() const override { return minimum; }
    void resize(const QSize& size) override { frame.setSize(size); }
};

struct AdjustCase {
    const char* name;
    QRectF frame;
    QRect expected;
    // Expected setBounds calls: 0 when the frame already fits, 2 when it needs both a vertical and
    // a horizontal correction.
    int boundsCalls;
};

// Lets gtest name a parameter by its case name in failure messages.
void PrintTo(const AdjustCase& c, std::ostream* os)
{
    *os << c.name;
}

// Available area: left 0, top 25, width 1440, height 875 (right 1440, bottom 900).
const QRect kArea(0, 25, 1440, 875);

class AdjustFrameTest : public ::testing::TestWithParam<AdjustCase>
{
};

// Checks condition, lets queued events run for up to 20 ms between checks, and gives up after 5
// seconds, since window geometry may only change once events are processed.
bool waitFor(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

TEST_P(AdjustFrameTest, MovesAndShrinksIntoTheAvailableArea)
{
    const AdjustCase& c = GetParam();
    FakeFrame w;
    w.frame = c.frame;
    WindowEx::AdjustFrame(w, kArea);
    EXPECT_EQ(w.frame.toRect(), c.expected);
    EXPECT_EQ(w.applied.size(), c.boundsCalls);
}

// Trace for right_overhang_moves_left: the right edge, 1300 + 300 = 1600, is 160 past 1440, so one
// setBounds puts the left edge at 1140. fractions_truncated lands on whole pixels because
// setBounds takes ints. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Corrections, AdjustFrameTest,
    ::testing::Values(
        AdjustCase { "inside_untouched", QRectF(100, 100, 300, 250), QRect(100, 100, 300, 250), 0 },
        AdjustCase { "edges_touching_exactly", QRectF(0, 25, 1440, 875), QRect(0, 25, 1440, 875), 0 },
        AdjustCase { "top_at_area_top_bottom_at_area_bottom", QRectF(100, 25, 300, 875),
                     QRect(100, 25, 300, 875), 0 },
        AdjustCase { "right_overhang_moves_left", QRectF(1300, 100, 300, 250), QRect(1140, 100, 300, 250),
                     1 },
        AdjustCase { "above_and_below_then_left", QRectF(-50, 10, 300, 950), QRect(0, 25, 300, 875), 2 },
        AdjustCase { "wider_than_area", QRectF(100, 100, 1600, 250), QRect(0, 100, 1440, 250), 1 },
        AdjustCase { "left_of_area_and_wider", QRectF(-10, 100, 1600, 250), QRect(0, 100, 1440, 250), 1 },
        AdjustCase { "above_only_moves_down", QRectF(100, 0, 300, 250), QRect(100, 25, 300, 250), 1 },
        AdjustCase { "bottom_overhang_moves_up", QRectF(100, 800, 300, 250), QRect(100, 650, 300, 250), 1 },
        AdjustCase { "taller_than_area", QRectF(100, 100, 300, 1000), QRect(100, 25, 300, 875), 1 },
        AdjustCase { "fractions_truncated", QRectF(1300.5, 100.9, 300.5, 250.7), QRect(1139, 100, 300, 250),
                     1 },
        AdjustCase { "corner_overhang_moves_both_ways", QRectF(1300, 800, 300, 250),
                     QRect(1140, 650, 300, 250), 2 }),
    [](const ::testing::TestParamInfo<AdjustCase>& info) { return std::string(info.param.name); });

// Checks the order of steps through applied: the left step starts from the height of 875 that the
// top step already cut, not from 950.
TEST(AdjustFrame, StepsSeeWhatTheStepBeforeSet)
{
    FakeFrame w;
    w.frame = QRectF(-50, 10, 300, 950);
    WindowEx::AdjustFrame(w, kArea);
    // The top step fits the height first; the left step keeps the width.
    EXPECT_EQ(w.applied, (QList<QRect> { QRect(-50, 25, 300, 875), QRect(0, 25, 300, 875) }));
}

TEST(AdjustFrame, ResizableWindowGrowsToItsMinimumFirst)
{
    FakeFrame w;
    // Trace: growing to the 250x150 minimum puts the right edge at 1550, so the frame moves left
    // to 1440 - 250 = 1190; the fixed frame is not grown and, ending at 1400, needs no move.
    w.frame = QRectF(1300, 100, 100, 100);
    w.minimum = QSize(250, 150);
    WindowEx::AdjustFrame(w, kArea);
    EXPECT_EQ(w.frame.toRect(), QRect(1190, 100, 250, 150));

    FakeFrame fixed;
    fixed.frame = QRectF(1300, 100, 100, 100);
    fixed.minimum = QSize(250, 150);
    fixed.isResizable = false;
    WindowEx::AdjustFrame(fixed, kArea);
    EXPECT_EQ(fixed.frame.toRect(), QRect(1300, 100, 100, 100));
}

TEST(WindowEx, AdjustWindowKeepsARealWindowOnItsScreen)
{
    kelbotest::installFakePlatform();
    QWidget w;
    w.setMinimumSize(50, 50);
    w.show();
    QScreen* screen = WindowEx::GetWindowScreen(&w);
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    w.setGeometry(area.right() - 50, area.bottom() - 40, 200, 150);
    // Waits until the new size has been applied, so AdjustWindow starts from the overhanging
    // 200x150 frame.
    ASSERT_TRUE(waitFor([&] { return w.geometry().width() == 200; }));
    WindowEx::AdjustWindow(&w);
    EXPECT_TRUE(waitFor([&] { return area.contains(w.frameGeometry()); }))
        << w.frameGeometry().x() << "," << w.frameGeometry().y();
    // Moving back inside must not shrink a window that fits.
    EXPECT_EQ(w.size(), QSize(200, 150));

    WindowEx::MoveToCenter(&w);
    EXPECT_TRUE(waitFor([&] { return area.contains(w.frameGeometry()); }));
    const QRect f = w.frameGeometry();
    // Horizontally centred: the gaps on the left and right differ by at most 2 pixels.
    EXPECT_LE(qAbs((f.left() - area.left()) - (area.right() - f.right())), 2);
    EXPECT_LT(f.top() - area.top(), area.bottom() - f.bottom()); // a little above the centre
}

// A window not built yet is placed where AdjustWindow places a built one: a frameless window, whose frame is
// its content, with the same minimum size.
TEST(WindowEx, AdjustedGeometryIsWhereAdjustWindowPutsTheWindow)
{
    kelbotest::installFakePlatform();
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize minimum(440, 400);
    // Leaves 100 pixels beyond the 440x400 minimum in each direction, which the fits and
    // sticks-out cases need.
    ASSERT_GE(a.width(), 540);
    ASSERT_GE(a.height(), 500);
    const struct {
        const char* name;
        QRect geometry;
    } cases[] = {
        { "empty, at the origin", QRect(0, 0, 0, 0) },
        { "small, far right and below", QRect(4000, 3000, 100, 100) },
        { "larger than the area, above and left of it",
          QRect(a.left() - 50, a.top() - 60, a.width() + 500, a.height() + 500) },
        { "fits", QRect(a.left() + 20, a.top() + 30, 500, 450) },
        { "sticks out at the right", QRect(a.right() - 100, a.top() + 30, 500, 450) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w(nullptr, Qt::Window | Qt::FramelessWindowHint);
        w.setMinimumSize(minimum);
        w.show();
        w.setGeometry(c.geometry);
        WindowEx::AdjustWindow(&w);
        // Given only the raw rectangle and the minimum, not the window, so it must reach
        // AdjustWindow's result from those inputs alone.
        const QRect placed = WindowEx::AdjustedGeometry(c.geometry, minimum);
        EXPECT_TRUE(waitFor([&] { return w.geometry() == placed; }))
            << "the window is at " << w.geometry().x() << "," << w.geometry().y() << " "
            << w.geometry().width() << "x" << w.geometry().height() << ", computed " << placed.x() << ","
            << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_TRUE(a.contains(placed));
    }
}

TEST(WindowEx, PanelChromeGivesAResizableUtilityWindowWithoutButtonsOrTitleBar)
{
    QWidget w;
    WindowEx::SetStyleMask(&w);
    EXPECT_EQ(WindowEx::StyleMask(&w), 25);
    WindowEx::HideTitlebarButton(&w);
    WindowEx::HideTitlebar(&w);
    EXPECT_EQ(WindowEx::StyleMask(&w), 0x8019);
    // Window types are values inside WindowType_Mask rather than single bits, so the type is
    // masked before comparing; hints are tested one by one.
    const Qt::WindowFlags f = w.windowFlags();
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(f.testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(WindowEx, ChromeKeepsFlagsItDoesNotOwn)
{
    QWidget w;
    // Stays-on-top is set before the chrome calls, which must leave it in place.
    w.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    WindowEx::SetStyleMask(&w);
    WindowEx::HideTitlebarButton(&w);
    WindowEx::HideTitlebar(&w);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    WindowEx::DisableAutoTabbing(); // nothing to switch off here; must simply return
}
