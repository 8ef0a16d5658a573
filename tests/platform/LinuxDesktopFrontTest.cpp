// Bringing Kelbo to the front on Linux: one of its own windows takes the activation, never the floating
// panel, a menu or a tool tip.
#include "platform/linux/LinuxDesktop.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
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
