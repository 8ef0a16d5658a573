// The X11 tests' and the run command's window manager: a window shown the moment it is said to be ready is
// managed. openbox names itself on the root window, then sets the work area there, well before its start-up
// ends, and a window mapped before that end can stay unmapped for good: shown right after the work area
// appeared, one window in four was. Whether a window shown too early is lost is a race, but the windows
// already on screen when openbox starts are taken in before its start-up ends, every time: one not yet
// managed when the start is said ready shows a start that did not wait for that end.
#include "platform/linux/X11Connection.h"
#include "support/X11Session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Asked of the X server directly: a helper program would take long enough for a late start to catch up.
bool managedNow(const QWidget& window)
{
    xcb_connection_t* c = xcbConnection();
    const char name[] = "WM_STATE";
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    xcb_get_property_reply_t* state = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window.winId()), atom->atom, XCB_ATOM_ANY, 0, 2), nullptr);
    const bool managed = state && state->type != XCB_NONE;
    free(state);
    free(atom);
    return managed;
}

bool managedSoon(const QWidget& window)
{
    const QString id = QString::number(window.winId());
    return QTest::qWaitFor(
        [&] {
            const auto out = kelbotest::run("xprop", { "-id", id, "WM_STATE" });
            return out && out->contains("Normal");
        },
        kelbotest::programWaitMs());
}

// openbox started by the run command's shell function, which returns once the start-up has ended.
void startFromTheShell(QProcess& shell, qint64& wm)
{
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell.start("bash",
                { "-c", R"(source "$1" && start_window_manager && echo "$wm_pid" && wait "$wm_pid")", "-",
                  KELBO_SOURCE_DIR "/tools/lib/window-manager.sh" });
    ASSERT_TRUE(shell.waitForStarted(kelbotest::programWaitMs()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.canReadLine() || shell.state() == QProcess::NotRunning; },
                                kelbotest::programWaitMs()));
    wm = shell.readLine().trimmed().toLongLong();
    ASSERT_GT(wm, 0) << "the window manager did not start";
}

} // namespace

TEST(WindowManagerX11, WindowsShownBeforeAndAsSoonAsItIsReadyAreManaged)
{
    for (const char* tool : { "openbox", "xprop", "bash" })
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    struct Starter {
        const char* name;
        // Starts openbox and returns once it is ready; stop ends it.
        std::function<void()> start, stop;
    };
    QProcess wm, shell;
    qint64 shellWm = 0;
    const Starter starters[] = {
        { "the tests' session", [&] { kelbotest::startWindowManager(wm); },
          [&] { kelbotest::stopProgram(wm); } },
        { "the run command", [&] { startFromTheShell(shell, shellWm); },
          [&] {
              if (shellWm > 0) {
                  ::kill(pid_t(shellWm), SIGTERM);
                  // Until it has ended it still takes the windows mapped: the next round's would be lost.
                  EXPECT_TRUE(QTest::qWaitFor([&] { return !kelbotest::processRuns(shellWm); },
                                              kelbotest::programWaitMs()));
              }
              shellWm = 0;
              kelbotest::stopProgram(shell);
          } },
    };
    for (const Starter& starter : starters) {
        SCOPED_TRACE(starter.name);
        // The race is lost only some of the time: several start-ups.
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(round + 1);
            QWidget before;
            before.resize(200, 100);
            before.show();
            // Under load the window manager of the round before may still be ending.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&before, kelbotest::programWaitMs()));
            auto stop = qScopeGuard(starter.stop);
            ASSERT_NO_FATAL_FAILURE(starter.start());
            EXPECT_TRUE(managedNow(before)) << "the start said ready before the window manager took in the "
                                               "windows already on screen";
            QWidget window;
            window.resize(200, 100);
            window.show();
            // Sent to the X server now, not at the first wait below.
            QCoreApplication::processEvents();
            EXPECT_TRUE(managedSoon(window)) << "the window manager never took the window in";
            EXPECT_TRUE(managedSoon(before));
        }
    }
}
