/*
 * Activates a Kelbo window on X11 by sending the window manager a _NET_ACTIVE_WINDOW client
 * message that carries a usable time stamp. activate first ends the launcher's startup feedback
 * for the given id, then takes the time from the id's _TIME suffix. When the id gives no time, the
 * one ServerTime object appends an empty property to the window and waits in its native event
 * filter for the matching PropertyNotify. It then sends the activation with that event's server
 * time. ServerTime keeps the windows still waiting in a set, so each append is answered once.
 */
#include "platform/linux/X11Activation.h"

#include "platform/linux/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QWindow>
#include <cstdlib>
#include <cstring>

quint32 X11Activation::startupTime(const QByteArray& startupId)
{
    // lastIndexOf finds the last marker, and at + 5 skips the five characters of "_TIME": an id
    // "host_TIME12345" leaves "12345".
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    // An empty tail or anything but plain digits fails toUInt and gives 0, the same as no time;
    // activate also treats a time of 0 as none.
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

#ifdef KELBO_HAVE_XCB
namespace {

xcb_atom_t atomOf(xcb_connection_t* c, const char* name)
{
    // Blocks for the server's reply. only_if_exists is 0, so the server creates the atom when it
    // has none; a failed request gives a null reply, reported as XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    // The first screen's root window, where requests to the window manager are sent.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

void sendActivation(xcb_connection_t* c, xcb_window_t window, xcb_timestamp_t time)
{
    // Zero-initialised, so the data words not set here go out as 0.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atomOf(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // asked by the application
    event.data.data32[1] = time;
    // propagate is 0; the event goes to the root window with the substructure masks, so that the
    // window manager, which selects them there, receives it.
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Flushed at once, so the request does not wait in the output buffer for later traffic.
    xcb_flush(c);
}

// The launcher shows that a program is starting until the program says the start with that id is over.
void endLaunchFeedback(xcb_connection_t* c, xcb_window_t window, const QByteArray& startupId)
{
    const QByteArray message = "remove: ID=" + startupId;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 8 makes the data twenty single bytes.
    event.format = 8;
    event.window = window;
    const xcb_atom_t begin = atomOf(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atomOf(c, "_NET_STARTUP_INFO");
    // Its closing zero byte included, in pieces of twenty bytes.
    const qsizetype length = message.size() + 1;
    // For example, a 30-character id gives 11 + 30 + 1 = 42 bytes, sent as pieces starting at 0,
    // 20 and 40; the first piece uses the BEGIN atom, the others the plain one, and the last
    // carries 2 bytes.
    for (qsizetype sent = 0; sent < length; sent += 20) {
        event.type = sent == 0 ? begin : more;
        // Cleared each time, so the last piece is zero-padded and not left with bytes from the
        // piece before.
        std::memset(event.data.data8, 0, sizeof event.data.data8);
        // Copying up to size() + 1 includes the terminating zero that QByteArray keeps after its
        // data.
        std::memcpy(event.data.data8, message.constData() + sent, size_t(qMin<qsizetype>(20, length - sent)));
        xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c);
}

// The X server stamps a property change with its time: an empty one on the window itself asks for the time
// now, and the window's activation goes when the change is heard.
class ServerTime : public QObject, public QAbstractNativeEventFilter
{
public:
    static ServerTime* instance()
    {
        // A QPointer, so after the application deletes the object, the next call makes a new one
        // instead of using a dangling pointer.
        static QPointer<ServerTime> one;
        if (!one) {
            one = new ServerTime(QCoreApplication::instance());
            QCoreApplication::instance()->installNativeEventFilter(one);
        }
        return one;
    }
    ~ServerTime() override
    {
        // The filter is removed only while an application still exists to hold it.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void activateOnTimeNow(xcb_connection_t* c, xcb_window_t window)
    {
        // Looked up on first use and kept for the object's lifetime.
        if (!m_atom)
            m_atom = atomOf(c, "_KELBO_TIME");
        // The toolkit hears its windows' property changes; added in case a window does not.
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        if (!attributes)
            return;
        // Property-change events are added only when missing, and the window's existing mask bits
        // are kept.
        if (!(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
            const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        }
        free(attributes);
        // Recorded before the change is sent, so the filter knows the window by the time the
        // notice arrives.
        m_waiting.insert(window);
        // Appending zero elements leaves the property's content as it is, but the server still
        // reports the change with its current time.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, m_atom, XCB_ATOM_INTEGER, 32, 0, nullptr);
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // Returns at once for non-xcb events, or when no window is waiting.
        if (eventType != "xcb_generic_event_t" || m_waiting.isEmpty())
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The high bit only marks events sent by SendEvent, so it is masked off before the type is
        // compared.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        // remove both tests and consumes the entry, so a later notice for the same window is
        // ignored.
        if (change->atom != m_atom || !m_waiting.remove(change->window))
            return false;
        if (xcb_connection_t* c = xcbConnection())
            sendActivation(c, change->window, change->time);
        // True keeps the toolkit from also handling this event.
        return true;
    }

private:
    using QObject::QObject;

    xcb_atom_t m_atom = XCB_ATOM_NONE;
    QSet<xcb_window_t> m_waiting;
};

} // namespace
#endif

bool X11Activation::activate(QWindow* window, const QByteArray& startupId)
{
#ifdef KELBO_HAVE_XCB
    xcb_connection_t* c = xcbConnection();
    if (!c || !window)
        return false;
    // winId gives the X window id, creating the native window when it has none yet.
    const auto id = xcb_window_t(window->winId());
    // Launch feedback is ended only when there is an id to name.
    if (!startupId.isEmpty())
        endLaunchFeedback(c, id, startupId);
    if (const quint32 time = startupTime(startupId))
        sendActivation(c, id, time);
    else
        ServerTime::instance()->activateOnTimeNow(c, id);
    // True means only that a request was sent or queued, not that the manager granted it.
    return true;
#else
    // Without xcb support nothing is sent.
    Q_UNUSED(window);
    Q_UNUSED(startupId);
    return false;
#endif
}
