// The real Kelbo's panel as the X server shows it, light and dark: what only a picture of the screen tells.
#include "support/X11Session.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kelbotest::run;
using kelbotest::windowGeometry;

QImage grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

double meanLightness(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).lightness();
    return image.isNull() ? -1 : sum / (image.width() * image.height());
}

class PanelLookX11 : public kelbotest::X11Session, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        X11Session::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        env.insert("KELBO_APPEARANCE", GetParam() ? "dark" : "light");

        ASSERT_TRUE(launchKelbo());
        ASSERT_TRUE(ai.start(env, bundle, aiLog, "com.adobe.illustrator"));
        const QString aiWindow = standinWindow(ai, bundle);
        ASSERT_FALSE(aiWindow.isEmpty());
        // Kelbo has joined the stand-in desktop once its settings folder is there; then Illustrator comes
        // to the front and the panel shows.
        ASSERT_TRUE(waitForSettingsFolder());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                run("xdotool", { "windowactivate", "--sync", aiWindow });
                panel = visibleKelboWindows("^Script$").value(0);
                return !panel.isEmpty();
            },
            kWait));
        // Away from the panel, so that nothing on it starts hovered.
        ASSERT_TRUE(run("xdotool", { "mousemove", "900", "700" }));
        // Made anew for each switch Kelbo hears of: the panel looked at is the one that stays.
        const QRect frame
            = kelbotest::settledGeometry([this] { return visibleKelboWindows("^Script$").value(0); }, &panel);
        ASSERT_GT(frame.width(), 100);
    }

    // The picture settles: two grabs a moment apart agree.
    QImage steady(const QRect& area)
    {
        QImage last = grab(area);
        QImage now;
        const bool settled = QTest::qWaitFor(
            [&] {
                QTest::qWait(100);
                now = grab(area);
                const bool same = now == last;
                last = now;
                return same;
            },
            5000);
        EXPECT_TRUE(settled) << "the panel kept changing";
        return now;
    }

    QString panel;
};

} // namespace

// The close button shows its hover picture while the pointer is on it and its normal one again when the
// pointer leaves; the panel's scroll bar has the appearance of the panel.
TEST_P(PanelLookX11, CloseButtonHoverAndScrollBarAsSeenOnScreen)
{
    const bool dark = GetParam();
    const QRect window = windowGeometry(panel);
    // The close button: 19 x 16 at the left end of the title strip; the scroll bar: the right 10 points.
    const QRect close(window.x(), window.y(), 19, 16);
    const QRect bar(window.right() - 9, window.y() + 40, 10, window.height() - 40 - 14);

    const QImage normal = steady(close);
    ASSERT_TRUE(
        run("xdotool", { "mousemove", QString::number(close.x() + 9), QString::number(close.y() + 8) }));
    QImage hover;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            hover = grab(close);
            return hover != normal;
        },
        5000))
        << "no hover picture on the close button";
    // It stays while the pointer rests there, through the panel's own repaints.
    QTest::qWait(300);
    EXPECT_EQ(grab(close), hover) << "the hover picture went away under the pointer";
    ASSERT_TRUE(run("xdotool", { "mousemove", "900", "700" }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grab(close) == normal; }, 5000))
        << "the normal picture did not come back";

    const double barLightness = meanLightness(grab(bar));
    if (dark)
        EXPECT_LT(barLightness, 100) << "a light scroll bar on the dark panel";
    else
        EXPECT_GT(barLightness, 150) << "a dark scroll bar on the light panel";

    if (const QString folder = qEnvironmentVariable("KELBO_SHOTS"); !folder.isEmpty())
        grab(window).save(QDir(folder).filePath(dark ? "panel-x11-dark.png" : "panel-x11-light.png"));
}

INSTANTIATE_TEST_SUITE_P(Appearance, PanelLookX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dark" : "Light";
                         });
