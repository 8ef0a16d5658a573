// The real Kelbo's panel as the X server shows it, light and dark: what only a picture of the screen tells.
#include "support/StandinIllustrator.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWait = 60000; // a loaded machine starts a Qt program slowly

const QString kProgram = QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo");

std::optional<QString> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(kWait) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString firstWindow(const QStringList& searchArgs)
{
    const std::optional<QString> out = run("xdotool", QStringList { "search" } + searchArgs);
    return out ? out->split('\n', Qt::SkipEmptyParts).value(0) : QString();
}

// A window's client area on the screen.
QRect geometryOf(const QString& window)
{
    const std::optional<QString> out = run("xdotool", { "getwindowgeometry", "--shell", window });
    if (!out)
        return {};
    QHash<QString, int> v;
    for (const QString& line : out->split('\n', Qt::SkipEmptyParts))
        v.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
    return QRect(v.value("X"), v.value("Y"), v.value("WIDTH"), v.value("HEIGHT"));
}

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

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(kWait)) {
        p.kill();
        p.waitForFinished(kWait);
    }
}

class PanelLookX11 : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        for (const char* tool : { "xdotool", "openbox" })
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(home.isValid() && work.isValid());
        ASSERT_TRUE(run("xprop", { "-root", "-remove", "_NET_SUPPORTING_WM_CHECK" }));
        wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wm.start("openbox", { "--sm-disable" });
        ASSERT_TRUE(wm.waitForStarted(kWait));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                const auto out = run("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" });
                return (out && out->contains("window id")) || wm.state() == QProcess::NotRunning;
            },
            kWait));
        ASSERT_EQ(wm.state(), QProcess::Running);

        env = kelbotest::sessionEnvironment(home.path(), "xcb");
        env.insert("KELBO_APPEARANCE", GetParam() ? "dark" : "light");
        const kelbotest::DemoInstallation demo = kelbotest::copyDemoInstallation(work.path());

        kelbo.setProcessEnvironment(env);
        kelbo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kelbo.start(kProgram, {});
        ASSERT_TRUE(kelbo.waitForStarted(kWait));
        ASSERT_TRUE(ai.start(env, demo.bundle, work.filePath("illustrator.log"), "com.adobe.illustrator"));
        const QString title = QFileInfo(demo.bundle).completeBaseName() + " (stand-in)";
        QString aiWindow;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                aiWindow = firstWindow(
                    { "--onlyvisible", "--pid", QString::number(ai.process().processId()), "--name", title });
                return !aiWindow.isEmpty();
            },
            kWait));
        // Kelbo has joined the stand-in desktop once its settings folder is there; then Illustrator comes
        // to the front and the panel shows.
        const QString kelboFolder = home.filePath(".local/share/Velmora/Kelbo");
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(kelboFolder).isDir(); }, kWait));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                run("xdotool", { "windowactivate", "--sync", aiWindow });
                panel = firstWindow(
                    { "--onlyvisible", "--pid", QString::number(kelbo.processId()), "--name", "^Script$" });
                return !panel.isEmpty();
            },
            kWait));
        // Away from the panel, so that nothing on it starts hovered.
        ASSERT_TRUE(run("xdotool", { "mousemove", "900", "700" }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return geometryOf(panel).width() > 100; }, kWait));
    }
    void TearDown() override
    {
        stop(kelbo);
        ai.stop();
        stop(wm);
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

    QTemporaryDir home;
    QTemporaryDir work;
    QProcessEnvironment env;
    QProcess wm, kelbo;
    kelbotest::StandinIllustrator ai;
    QString panel;
};

} // namespace

// The close button shows its hover picture while the pointer is on it and its normal one again when the
// pointer leaves; the panel's scroll bar has the appearance of the panel.
TEST_P(PanelLookX11, CloseButtonHoverAndScrollBarAsSeenOnScreen)
{
    const bool dark = GetParam();
    const QRect window = geometryOf(panel);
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
