// Bringing Kelbo to the front on Linux: one of its own windows takes the activation, never the floating
// panel, a menu or a tool tip.
#include "platform/linux/LinuxDesktop.h"

#include <QApplication>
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
