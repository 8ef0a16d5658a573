// The panel's frame as the user leaves it, across quits and restarts of the real Kelbo under a window
// manager: where a fresh home puts it, moved, resized and collapsed by hand, and every way to quit; and the
// tray icon, which comes when a tray host starts after Kelbo.
#include "KelboTrayX11.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using kelbotest::run;
using kelbotest::windowGeometry;
using kelbotest::xdotoolSearch;

class PanelFrameX11 : public kelbotest::KelboTrayX11
{
};

} // namespace

TEST_F(PanelFrameX11, AFreshPanelAndOneMovedResizedOrCollapsedComeBackAfterARestart)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen, QRect(0, 0, 1280, 800)) << "the test's screen";

    startKelbo();
    bringIllustrator();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(waitForFrame(QRect(490, 200, 300, 250)), QRect(490, 200, 300, 250))
        << "the first panel on a fresh home";

    // Moved by its title strip, then resized from the grip at its lower right.
    drag({ 150, 8 }, { 100, 60 });
    const QRect moved(590, 260, 300, 250);
    ASSERT_EQ(waitForFrame(moved), moved);
    drag({ 294, 244 }, { 60, 40 });
    const QRect resized(590, 260, 360, 290);
    ASSERT_EQ(waitForFrame(resized), resized);
    quitBySignal(SIGTERM);
    EXPECT_EQ(savedFrame(), resized);

    startKelbo();
    bringIllustrator();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(waitForFrame(resized), resized) << "moved and resized, after a restart";

    // Collapsed to its header by a double-click there.
    doubleClickHeader();
    const QRect collapsed(590, 260, 360, 38);
    ASSERT_EQ(waitForFrame(collapsed), collapsed);
    quitBySignal(SIGTERM);
    EXPECT_EQ(saved().value(settingKey("Minimize")), QJsonValue(true));
    EXPECT_EQ(savedFrame(), resized) << "the size from before it collapsed";

    startKelbo();
    bringIllustrator();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(waitForFrame(collapsed), collapsed) << "still collapsed after a restart";
    doubleClickHeader();
    EXPECT_EQ(waitForFrame(resized), resized) << "and restored to its size";
}

// The window manager resizes an expanded panel, but offers no resize while it is collapsed to its header, and
// a restore gives back the frame from before the collapse.
TEST_F(PanelFrameX11, TheWindowManagerCannotResizeACollapsedPanel)
{
    startKelbo();
    bringIllustrator();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(waitForFrame(QRect(490, 200, 300, 250)), QRect(490, 200, 300, 250));

    // The drag works on the expanded panel: it grows from its lower right.
    altRightDrag({ 250, 200 }, { 40, 60 });
    const QRect expanded = settledFrame();
    ASSERT_EQ(expanded.topLeft(), QPoint(490, 200));
    ASSERT_GT(expanded.width(), 300) << "openbox resizes the expanded panel";
    ASSERT_GT(expanded.height(), 250) << "openbox resizes the expanded panel";

    doubleClickHeader();
    const QRect collapsed(expanded.topLeft(), QSize(expanded.width(), 38));
    ASSERT_EQ(waitForFrame(collapsed), collapsed);
    altRightDrag({ expanded.width() - 40, 25 }, { 40, 60 });
    EXPECT_TRUE(kelbotest::staysTrue([&] { return windowGeometry(panel()) == collapsed; }, 1500))
        << "the collapsed panel keeps its frame";

    doubleClickHeader();
    EXPECT_EQ(waitForFrame(expanded), expanded) << "restored to the frame from before the collapse";
}

// Every way to quit closes the windows first, so the panel stores where the user left it, and then saves:
// the desktop's signals, Ctrl+Q in a Kelbo window (the panel hidden meanwhile, Illustrator having quit) and
// the tray menu's Quit. The gear menu's Quit is tested without a window manager (app_quit).
TEST_F(PanelFrameX11, EveryWayToQuitSavesThePanelWhereItWasMoved)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startTray();
    if (HasFatalFailure())
        return;
    struct Path {
        const char* name;
        std::function<void()> quit;
    };
    const Path paths[] = {
        { "SIGTERM", [&] { ::kill(pid_t(kelbo.processId()), SIGTERM); } },
        { "SIGINT", [&] { ::kill(pid_t(kelbo.processId()), SIGINT); } },
        { "Ctrl+Q",
          [&] {
              // Illustrator gone: the panel is hidden, not closed, and still has its frame to store.
              ai.stop();
              aiWindow.clear();
              ASSERT_TRUE(QTest::qWaitFor([&] { return panel().isEmpty(); }, kWait)) << "the panel hides";
              chooseFromTrayMenu(2); // Change Log, above Restart and Quit
              const QString changeLog = waitForKelboWindow("^Change Log$");
              ASSERT_FALSE(changeLog.isEmpty());
              // Typed once the window has the keyboard.
              ASSERT_TRUE(QTest::qWaitFor(
                  [&] {
                      run("xdotool", { "windowactivate", "--sync", changeLog });
                      return activeWindow() == changeLog;
                  },
                  kWait))
                  << "the change log took the keyboard";
              ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", "ctrl+q" }));
          } },
        { "tray menu", [&] { chooseFromTrayMenu(0); } },
    };
    QPoint offset(40, 32);
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        startKelbo();
        bringIllustrator();
        if (HasFatalFailure())
            return;
        const QRect before = settledFrame();
        ASSERT_FALSE(before.isEmpty());
        drag({ 150, 8 }, offset);
        const QRect moved = before.translated(offset);
        ASSERT_EQ(waitForFrame(moved), moved);
        path.quit();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(kelbo.state() == QProcess::NotRunning || kelbo.waitForFinished(kWait)) << "Kelbo quit";
        EXPECT_EQ(kelbo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kelbo.exitCode(), 0);
        EXPECT_EQ(savedFrame(), moved);
        EXPECT_EQ(saved().value(settingKey("HidePanel")), QJsonValue(false))
            << "quitting does not hide the panel";
        offset = -offset;
    }
}

// Kelbo started before the desktop's tray: its icon appears in the tray once the tray is there, and the
// tray's menu is Kelbo's.
TEST_F(PanelFrameX11, TheTrayIconAppearsWhenATrayStartsAfterKelbo)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startKelbo();
    if (HasFatalFailure())
        return;
    startTray();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trayIcon().isEmpty(); }, kWait)) << "Kelbo's icon in the tray";
    chooseFromTrayMenu(0);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(kelbo.waitForFinished(kWait)) << "the tray menu's Quit quits";
    EXPECT_EQ(kelbo.exitCode(), 0);
    EXPECT_EQ(saved().size(), 25);
}

// The tray's settings entries, chosen while Illustrator is in front, bring Kelbo forward: the window they
// open takes the keyboard, and comes back when the window manager minimises it.
TEST_F(PanelFrameX11, TheTraysSettingsWindowsComeToTheFrontAndBackFromMinimised)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startKelboBesideTheTray();
    if (HasFatalFailure())
        return;
    struct Entry {
        const char* title;
        int fromEnd;
    };
    for (const Entry& entry :
         { Entry { "^Kelbo - Preferences$", 6 }, Entry { "^Kelbo - Keyboard Shortcut$", 5 } }) {
        SCOPED_TRACE(entry.title);
        bringIllustrator();
        chooseFromTrayMenu(entry.fromEnd);
        if (HasFatalFailure())
            return;
        const QString window = waitForKelboWindow(entry.title);
        ASSERT_FALSE(window.isEmpty()) << "the window opened";
        EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == window; }, kWait))
            << "the window is the active one";
        // Minimised through the window manager, the modal window comes back at once: out of sight it would
        // block Kelbo. Whether xdotool saw it go does not matter.
        run("xdotool", { "windowminimize", "--sync", window });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return run("xprop", { "-id", window, "WM_STATE" }).value_or(QString()).contains("Normal")
                    && activeWindow() == window;
            },
            kWait))
            << "the window came back in front";
        // Closed as the user closes it; the tray's action returns once it has.
        ASSERT_TRUE(run("xdotool", { "windowactivate", "--sync", window }));
        ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", "alt+F4" }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return kelboWindow(entry.title).isEmpty(); }, kWait));
    }
}

// The change log minimised by the window manager stays so until it is chosen again, which brings it back in
// front.
TEST_F(PanelFrameX11, ChangeLogChosenAgainWhileMinimisedComesBackInFront)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startKelboBesideTheTray();
    if (HasFatalFailure())
        return;
    const auto state = [](const QString& window) {
        return run("xprop", { "-id", window, "WM_STATE" }).value_or(QString()).simplified();
    };
    chooseFromTrayMenu(2); // Change Log, above Restart and Quit
    if (HasFatalFailure())
        return;
    const QString changeLog = waitForKelboWindow("^Change Log$");
    ASSERT_FALSE(changeLog.isEmpty());
    ASSERT_TRUE(run("xdotool", { "windowminimize", "--sync", changeLog }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(changeLog).contains("Iconic"); }, kWait));
    EXPECT_TRUE(kelbotest::staysTrue([&] { return state(changeLog).contains("Iconic"); }, 1000));

    chooseFromTrayMenu(2);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return state(changeLog).contains("Normal") && activeWindow() == changeLog; }, kWait))
        << state(changeLog).toStdString();
    EXPECT_EQ(kelboWindow("^Change Log$"), changeLog) << "the same window";
}
