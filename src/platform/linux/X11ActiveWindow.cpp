#include "platform/linux/X11ActiveWindow.h"

#include "platform/linux/X11Connection.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

#ifdef KELBO_HAVE_XCB
#include <xcb/xcb.h>

namespace {

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* c, const char* name)
{
    return xcb_intern_atom(c, 0, quint16(qstrlen(name)), name);
}

xcb_atom_t atomOf(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

} // namespace
#endif

std::unique_ptr<X11ActiveWindow> X11ActiveWindow::create()
{
#ifdef KELBO_HAVE_XCB
    xcb_connection_t* c = xcbConnection();
    if (!c)
        return nullptr;
    std::unique_ptr<X11ActiveWindow> w(new X11ActiveWindow());
    w->m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // All asked at once, then answered: one wait for the X server where each asked in turn was one wait each.
    const auto active = askAtom(c, "_NET_ACTIVE_WINDOW");
    const auto check = askAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto supported = askAtom(c, "_NET_SUPPORTED");
    const auto pid = askAtom(c, "_NET_WM_PID");
    // Event masks are per client: add to what the toolkit already listens for on the root window.
    const auto cookie = xcb_get_window_attributes(c, w->m_root);
    w->m_activeAtom = atomOf(c, active);
    w->m_checkAtom = atomOf(c, check);
    w->m_supportedAtom = atomOf(c, supported);
    w->m_pidAtom = atomOf(c, pid);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, cookie, nullptr);
    const quint32 mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    free(attributes);
    xcb_change_window_attributes(c, w->m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(w.get());
    return w;
#else
    return nullptr;
#endif
}

X11ActiveWindow::~X11ActiveWindow()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

quint32 X11ActiveWindow::windowProperty(quint32 window, quint32 atom) const
{
#ifdef KELBO_HAVE_XCB
    xcb_connection_t* c = xcbConnection();
    if (!c || !window || !atom)
        return 0;
    const auto cookie = xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    // A window that is gone answers with an error, and so counts as having nothing.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    quint32 value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const quint32*>(xcb_get_property_value(reply));
    free(reply);
    return value;
#else
    Q_UNUSED(window);
    Q_UNUSED(atom);
    return 0;
#endif
}

bool X11ActiveWindow::hasWindowManager() const
{
#ifdef KELBO_HAVE_XCB
    // The manager's check window names itself; a mark left by a manager that has ended names a window that
    // is gone.
    const quint32 check = windowProperty(m_root, m_checkAtom);
    if (!check || windowProperty(check, m_checkAtom) != check)
        return false;
    xcb_connection_t* c = xcbConnection();
    const auto cookie = xcb_get_property(c, 0, m_root, m_supportedAtom, XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    bool supported = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        supported = std::find(atoms, atoms + n, m_activeAtom) != atoms + n;
    }
    free(reply);
    return supported;
#else
    return false;
#endif
}

quint32 X11ActiveWindow::activeWindow() const
{
    return windowProperty(m_root, m_activeAtom);
}

qint64 X11ActiveWindow::pidOf(quint32 window) const
{
    return windowProperty(window, m_pidAtom);
}

bool X11ActiveWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result);
#ifdef KELBO_HAVE_XCB
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    auto* property = reinterpret_cast<xcb_property_notify_event_t*>(ev);
    if (property->window != m_root
        || (property->atom != m_activeAtom && property->atom != m_checkAtom
            && property->atom != m_supportedAtom))
        return false;
    // Observers act from the event loop, not inside the toolkit's dispatch, and once for a burst.
    if (!m_scheduled) {
        m_scheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_scheduled = false;
                emit changed();
            },
            Qt::QueuedConnection);
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}
