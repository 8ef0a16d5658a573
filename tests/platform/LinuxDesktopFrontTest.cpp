// Bringing Kelbo to the front on Linux: one of its own windows takes the activation, never the floating
// panel, a menu or a tool tip.
#include "platform/linux/LinuxDesktop.h"
#include "support/TestTimeouts.h"

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

TEST(LinuxDesktopFront, AnOrdinaryWindowOrDialogComesForwardNeverTheToolWindow)
{
    struct Case {
        const char* name;
        Qt::WindowType type;
    };
    for (const Case& c : { Case { "window", Qt::Window }, Case { "dialog", Qt::Dialog } }) {
        SCOPED_TRACE(c.name);
        QWidget panel(nullptr, Qt::Tool);
        panel.show();
        QWidget window(nullptr, c.type);
        window.show();
        KTRY_VERIFY(window.isVisible() && panel.isVisible());
        // What showing them set off has been delivered.
        QCoreApplication::processEvents();
        QWindowSystemInterface::flushWindowSystemEvents();
        // Another application's window takes the activation, as the desktop reports it.
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(nullptr);
        ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);

        LinuxDesktop().activateThisApplication();
        KTRY_VERIFY(QGuiApplication::focusWindow() == window.windowHandle());
    }
}

// The window the user had in front last comes forward, else the one shown last, whichever order the toolkit
// keeps them in; never a window the window manager does not handle, such as the tray icon under X11.
TEST(LinuxDesktopFront, TheWindowLastInFrontComesForwardElseTheOneShownLast)
{
    struct Way {
        const char* name;
        std::function<void(LinuxDesktop&)> bringForward;
    };
    const Way ways[] = {
        { "asked from within", [](LinuxDesktop& d) { d.activateThisApplication(); } },
        { "asked by a second start", [](LinuxDesktop& d) { d.comeForward({}); } },
        { "asked by a second start from a launcher",
          [](LinuxDesktop& d) { d.comeForward("launcher_TIME1"); } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        LinuxDesktop desktop;
        const auto deliver = [] {
            QCoreApplication::processEvents();
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        const auto elsewhere = [&] {
            deliver();
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
                nullptr);
        };
        QWidget preferences;
        QWidget shortcuts;
        preferences.show();
        shortcuts.show();
        KTRY_VERIFY(preferences.isVisible() && shortcuts.isVisible());
        deliver();
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            preferences.windowHandle());
        // Shown after it, and never in front: what the tray icon is under X11, and the panel.
        QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        trayIcon.show();
        QWidget panel(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
        panel.show();
        KTRY_VERIFY(trayIcon.isVisible() && panel.isVisible());
        elsewhere();

        way.bringForward(desktop);
        KTRY_VERIFY(QGuiApplication::focusWindow() == preferences.windowHandle());

        // The one in front last is gone: the one shown last takes its place.
        preferences.hide();
        elsewhere();
        way.bringForward(desktop);
        KTRY_VERIFY(QGuiApplication::focusWindow() == shortcuts.windowHandle());

        // With no ordinary window on screen, nothing comes forward.
        shortcuts.hide();
        elsewhere();
        way.bringForward(desktop);
        deliver();
        EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    }
}

// With none of them ever activated (the window manager gave none the focus), the one shown last comes
// forward. The toolkit's list of windows comes in an order of its hash, another in each process: several
// processes run the case, so that an order read from that list fails in some.
TEST(LinuxDesktopFront, WithNoneActivatedTheOneShownLastComesForwardInEveryProcess)
{
    const char* const flag = "KELBO_FRONT_IN_THIS_PROCESS";
    if (qEnvironmentVariableIsEmpty(flag)) {
        const QString self = QCoreApplication::applicationFilePath();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter
            = QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
        for (int run = 0; run < 8; ++run) {
            SCOPED_TRACE(run);
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(flag, "1");
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(self, { filter });
            ASSERT_TRUE(child.waitForFinished(kelbotest::scaledTimeout(60000)));
            EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
                << child.readAll().toStdString();
        }
        return;
    }

    LinuxDesktop desktop;
    // Eats every activation before the desktop hears of it, as a window manager that gives none the focus.
    struct NoActivation : QObject {
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowActivate; }
    } noActivation;
    qApp->installEventFilter(&noActivation);
    QWidget windows[4];
    for (QWidget& w : windows) {
        w.show();
        KTRY_VERIFY(w.isVisible());
        QCoreApplication::processEvents();
        QWindowSystemInterface::flushWindowSystemEvents();
    }
    qApp->removeEventFilter(&noActivation);
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(nullptr);
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);

    desktop.comeForward({});
    KTRY_VERIFY(QGuiApplication::focusWindow() == windows[3].windowHandle());
}
