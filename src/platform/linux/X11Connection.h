#pragma once

#ifdef KELBO_HAVE_XCB
#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

// The X server connection when Qt runs on xcb; none on any other platform.
inline xcb_connection_t* xcbConnection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif
