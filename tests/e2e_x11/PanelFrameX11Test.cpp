// The panel's frame as the user leaves it, across quits and restarts of the real Kelbo under a window
// manager: where a fresh home puts it, moved, resized and collapsed by hand, and every way to quit; and the
// tray icon, which comes when a tray host starts after Kelbo.
#include "support/X11Session.h"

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

class PanelFrameX11 : public kelbotest::X11Session
{
protected:
    void TearDown() override
    {
        kelbotest::stopProgram(kelbo);
        ai.stop();
        kelbotest::stopProgram(tray);
        X11Session::TearDown();
    }

    // The stand-in Illustrator in front, and the panel Kelbo shows for it.
    void bringIllustrator()
    {
        if (aiWindow.isEmpty()) {
            ASSERT_TRUE(ai.start(env, bundle, aiLog));
            aiWindow = standinWindow(ai, bundle);
            ASSERT_FALSE(aiWindow.isEmpty());
        }
        // Kelbo may have just started: the activation counts once the stand-in has joined its desktop.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                run("xdotool", { "windowactivate", "--sync", aiWindow });
                return !panel().isEmpty();
            },
            kWait))
            << "the panel shows for Illustrator";
    }
    // A visible window of Kelbo's by its name; never the tray icon, which may be found by the same name.
    QString kelboWindow(const QString& name) const
    {
        for (const QString& w : visibleKelboWindows(name))
            if (windowGeometry(w).width() >= 100)
                return w;
        return {};
    }
    QString panel() const { return kelboWindow("^Script$"); }
    // Waits for a window of Kelbo's by its name; empty if none came.
    QString waitForKelboWindow(const QString& name) const
    {
        QString window;
        QTest::qWaitFor(
            [&] {
                window = kelboWindow(name);
                return !window.isEmpty();
            },
            kWait);
        return window;
    }
    static QString activeWindow()
    {
        return run("xdotool", { "getactivewindow" }).value_or(QString()).trimmed();
    }
    // Waits until the panel's frame is that one; the frame seen last otherwise.
    QRect waitForFrame(const QRect& want) const
    {
        QRect seen;
        // The caller compares what was seen last.
        [[maybe_unused]] const bool reached = QTest::qWaitFor(
            [&] {
                seen = windowGeometry(panel());
                return seen == want;
            },
            kWait);
        return seen;
    }
    // Presses at from (in the panel), moves the pointer in four equal steps and releases it at from + by.
    void drag(const QPoint& from, const QPoint& by)
    {
        const QString w = panel();
        ASSERT_FALSE(w.isEmpty());
        QStringList args { "mousemove", "--window", w, QString::number(from.x()), QString::number(from.y()),
                           "mousedown", "1" };
        for (int step = 1; step <= 4; ++step)
            args << "mousemove_relative"
                 << "--" << QString::number(by.x() / 4) << QString::number(by.y() / 4);
        args << "mouseup"
             << "1";
        ASSERT_TRUE(run("xdotool", args));
    }
    // Openbox's own resize: Alt held, the right button dragged from a point of the panel. Openbox takes the
    // pointer over only once the drag has begun: steps sent all at once end before its resize starts, so they
    // come at a hand's pace.
    void altRightDrag(const QPoint& from, const QPoint& by)
    {
        const QString w = panel();
        ASSERT_FALSE(w.isEmpty());
        QStringList args {
            "mousemove", "--window",  w,  QString::number(from.x()), QString::number(from.y()), "keydown",
            "alt",       "mousedown", "3"
        };
        for (int step = 1; step <= 4; ++step)
            args << "sleep"
                 << "0.1"
                 << "mousemove_relative"
                 << "--" << QString::number(by.x() / 4) << QString::number(by.y() / 4);
        args << "sleep"
             << "0.1"
             << "mouseup"
             << "3"
             << "keyup"
             << "alt";
        ASSERT_TRUE(run("xdotool", args));
    }
    // The panel's frame once it has stopped changing.
    QRect settledFrame() const
    {
        QRect seen = windowGeometry(panel());
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [&] {
                const QRect before = seen;
                return kelbotest::staysTrue(
                    [&] {
                        seen = windowGeometry(panel());
                        return seen == before;
                    },
                    300);
            },
            kWait);
        return seen;
    }
    void doubleClickHeader()
    {
        ASSERT_TRUE(
            run("xdotool", { "mousemove", "--window", panel(), "150", "25", "click", "--repeat", "2", "1" }));
    }
    void quitBySignal(int sig)
    {
        const qint64 pid = kelbo.processId();
        ASSERT_GT(pid, 0) << "Kelbo ended by itself";
        ::kill(pid_t(pid), sig);
        ASSERT_TRUE(kelbo.waitForFinished(kWait));
        ASSERT_EQ(kelbo.exitCode(), 0);
    }
    // The desktop's tray: trayer, holding the tray selection once its window is up.
    void startTray()
    {
        tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tray.start("trayer",
                   { "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24",
                     "--SetDockType", "true", "--expand", "true" });
        ASSERT_TRUE(tray.waitForStarted(kWait));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !trayWindows().isEmpty() || tray.state() == QProcess::NotRunning; }, kWait));
        ASSERT_EQ(tray.state(), QProcess::Running) << "trayer did not start";
    }
    // Kelbo started once the tray is up, its icon shown there.
    void startKelboBesideTheTray()
    {
        startTray();
        if (HasFatalFailure())
            return;
        startKelbo();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !trayIcon().isEmpty(); }, kWait)) << "Kelbo's icon in the tray";
    }
    QStringList trayWindows() const { return xdotoolSearch({ "--pid", QString::number(tray.processId()) }); }
    // Kelbo's icon as the tray shows it: one of Kelbo's windows inside one of the tray's.
    QString trayIcon() const
    {
        QSet<qulonglong> inTray;
        for (const QString& w : trayWindows()) {
            const std::optional<QString> tree = run("xwininfo", { "-tree", "-id", w });
            if (!tree)
                continue;
            for (const QString& line : tree->split('\n')) {
                const QString id = line.trimmed().section(' ', 0, 0);
                if (id.startsWith("0x"))
                    inTray.insert(id.mid(2).toULongLong(nullptr, 16));
            }
        }
        for (const QString& w :
             xdotoolSearch({ "--onlyvisible", "--pid", QString::number(kelbo.processId()) }))
            if (inTray.contains(w.toULongLong()))
                return w;
        return {};
    }
    // Waits for a window of Kelbo's that was not there before (a menu that has opened); none when none came.
    QString waitForNewWindow(const QStringList& before) const
    {
        QString opened;
        [[maybe_unused]] const bool came = QTest::qWaitFor(
            [&] {
                for (const QString& w : visibleKelboWindows())
                    if (!before.contains(w))
                        opened = w;
                return !opened.isEmpty();
            },
            kWait);
        return opened;
    }
    // Opens the tray icon's menu and clicks the entry that many entries up from its end. Where an entry lies
    // is measured on a menu of the same rows in this process (same toolkit, style and fonts): keys typed
    // while the menu is still taking the keyboard would be lost.
    void chooseFromTrayMenu(int fromEnd)
    {
        const QString icon = trayIcon();
        ASSERT_FALSE(icon.isEmpty()) << "no tray icon";
        const QStringList before = visibleKelboWindows();
        ASSERT_TRUE(run("xdotool", { "mousemove", "--window", icon, "8", "8", "click", "3" }));
        const QString menuWindow = waitForNewWindow(before);
        ASSERT_FALSE(menuWindow.isEmpty()) << "the tray menu opened";

        // The application's eleven entries with their separators, then the separator and Quit of the tray.
        QMenu model;
        QList<QAction*> entries;
        for (const char* row : { "T", "T", "-", "T", "T", "-", "T", "T", "T", "-", "T", "-", "T" }) {
            if (QByteArray(row) == "-")
                model.addSeparator();
            else
                entries << model.addAction(QStringLiteral("Entry"));
        }
        model.ensurePolished();
        model.adjustSize();
        const QRect target = model.actionGeometry(entries.value(entries.size() - 1 - fromEnd));
        const QRect menu = windowGeometry(menuWindow);
        ASSERT_EQ(menu.height(), model.sizeHint().height()) << "the tray menu has the rows measured";
        ASSERT_TRUE(run("xdotool",
                        { "mousemove", "--window", menuWindow, QString::number(menu.width() / 2),
                          QString::number(target.center().y()), "click", "1" }));
    }
    QJsonObject saved() const
    {
        QFile file(QDir(kelboFolder).filePath("Kelbo.pref"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    static QString key(const char* name) { return QString::fromUtf8("\xEF\xBD\x97indowSetting:") + name; }
    QRect savedFrame() const
    {
        const QJsonObject s = saved();
        return QRect(s.value(key("Left")).toInt(), s.value(key("Top")).toInt(), s.value(key("Width")).toInt(),
                     s.value(key("Height")).toInt());
    }

    QString aiWindow;
    QProcess tray;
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
    EXPECT_EQ(saved().value(key("Minimize")), QJsonValue(true));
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
        const QRect before = windowGeometry(panel());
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
        EXPECT_EQ(saved().value(key("HidePanel")), QJsonValue(false)) << "quitting does not hide the panel";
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
