#include "platform/linux/LinuxHotkeys.h"

#include "platform/linux/MacKeyCodes.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/StandinDesktop.h"

#include <QCoreApplication>
#include <QGuiApplication>

#ifdef KELBO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

#ifdef KELBO_HAVE_XCB
xcb_window_t rootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

quint16 xModifiers(int carbon)
{
    quint16 m = 0;
    if (carbon & Hotkeys::cmdKey)
        m |= XCB_MOD_MASK_4;
    if (carbon & Hotkeys::optionKey)
        m |= XCB_MOD_MASK_1;
    if (carbon & Hotkeys::controlKey)
        m |= XCB_MOD_MASK_CONTROL;
    if (carbon & Hotkeys::shiftKey)
        m |= XCB_MOD_MASK_SHIFT;
    return m;
}

int carbonModifiers(quint16 x)
{
    int m = 0;
    if (x & XCB_MOD_MASK_4)
        m |= Hotkeys::cmdKey;
    if (x & XCB_MOD_MASK_1)
        m |= Hotkeys::optionKey;
    if (x & XCB_MOD_MASK_CONTROL)
        m |= Hotkeys::controlKey;
    if (x & XCB_MOD_MASK_SHIFT)
        m |= Hotkeys::shiftKey;
    return m;
}

// Num Lock (Mod2) and Caps Lock must not stop a shortcut.
const quint16 kLockVariants[] = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };
#endif

// Key code in the high 32 bits and modifiers in the low 32, so the destructor can split a key back
// into both.
quint64 comboKey(int keyCode, int modifiers)
{
    return (quint64(quint32(keyCode)) << 32) | quint32(modifiers);
}

} // namespace

LinuxHotkeys::LinuxHotkeys(std::shared_ptr<StandinDesktop> desktop)
    : m_desktop(std::move(desktop))
{
#ifdef KELBO_HAVE_XCB
    // The filter is installed only when an X connection exists, so m_x11 also tells the destructor
    // whether to remove it.
    m_x11 = xcbConnection() != nullptr;
    if (m_x11)
        QCoreApplication::instance()->installNativeEventFilter(this);
#endif
    if (m_desktop)
        connect(m_desktop.get(), &StandinDesktop::hotkeyPressed, this, &LinuxHotkeys::deliver);
}

LinuxHotkeys::~LinuxHotkeys()
{
    // Ungrabs every combination still counted, whatever registrations remain.
    for (auto it = m_grabCount.cbegin(); it != m_grabCount.cend(); ++it)
        grab(int(it.key() >> 32), int(quint32(it.key())), false);
    if (m_x11 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

int LinuxHotkeys::registerHotkey(int keyCode, int modifiers, qint64 id)
{
    // Handles start at 1 and are never reused within one instance.
    const int handle = ++m_nextHandle;
    m_registrations << Registration { handle, keyCode, modifiers, id };
    // Only the first registration of a combination reaches the X server; later ones just raise its
    // count.
    if (m_grabCount[comboKey(keyCode, modifiers)]++ == 0)
        grab(keyCode, modifiers, true);
    return handle;
}

void LinuxHotkeys::unregisterHotkey(int handle)
{
    // An unknown handle matches nothing and is ignored.
    for (qsizetype i = 0; i < m_registrations.size(); ++i) {
        const Registration r = m_registrations.at(i);
        if (r.handle != handle)
            continue;
        m_registrations.removeAt(i);
        const quint64 key = comboKey(r.keyCode, r.modifiers);
        if (--m_grabCount[key] == 0) {
            m_grabCount.remove(key);
            grab(r.keyCode, r.modifiers, false);
        }
        return;
    }
}

void LinuxHotkeys::deliver(int keyCode, int modifiers)
{
    // As with the system's hot keys, the first registration of a combination takes it.
    for (const Registration& r : std::as_const(m_registrations)) {
        if (r.keyCode == keyCode && r.modifiers == modifiers) {
            emit pressed(r.id);
            return;
        }
    }
}

void LinuxHotkeys::grab(int keyCode, int modifiers, bool on)
{
#ifdef KELBO_HAVE_XCB
    if (!m_x11)
        return;
    xcb_connection_t* c = xcbConnection();
    const int evdev = MacKeyCodes::toEvdev(keyCode);
    if (!c || evdev < 0)
        return;
    // X key codes are evdev codes plus 8; a Mac code with no evdev match is not grabbed at all.
    const xcb_keycode_t code = xcb_keycode_t(evdev + 8);
    const xcb_window_t root = rootWindow(c);
    const quint16 mods = xModifiers(modifiers);
    // Each combination is grabbed four times, once with each mix of Caps Lock and Num Lock added.
    for (quint16 lock : kLockVariants) {
        if (on)
            xcb_grab_key(c, 1, root, mods | lock, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        else
            xcb_ungrab_key(c, code, root, mods | lock);
    }
    // Requests are buffered by xcb until flushed, so the grab takes effect here rather than at the
    // next unrelated request.
    xcb_flush(c);
#else
    Q_UNUSED(keyCode);
    Q_UNUSED(modifiers);
    Q_UNUSED(on);
#endif
}

bool LinuxHotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result);
#ifdef KELBO_HAVE_XCB
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    const quint8 type = ev->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    if (key->event != key->root)
        return false; // a key for one of our own windows
    if (type == XCB_KEY_RELEASE) {
        m_lastRelease.insert(key->detail, key->time);
        return false;
    }
    // Auto-repeat sends release and press with one time stamp: a held key is one press.
    const auto it = m_lastRelease.constFind(key->detail);
    if (it != m_lastRelease.constEnd() && *it == key->time)
        return true;
    const int mac = MacKeyCodes::fromEvdev(int(key->detail) - 8);
    if (mac < 0)
        return false;
    // Lock bits in the state have no Carbon counterpart and drop out. Command+Shift with Num Lock
    // on gives Mod4|Shift|Mod2, which maps to cmdKey|shiftKey and matches the registration.
    const int mods = carbonModifiers(key->state);
    for (const Registration& r : std::as_const(m_registrations)) {
        if (r.keyCode == mac && r.modifiers == mods) {
            // Handlers may block or open dialogs: run them from the event loop, not inside X's dispatch.
            QMetaObject::invokeMethod(
                this, [this, mac, mods] { deliver(mac, mods); }, Qt::QueuedConnection);
            // Returning true consumes the press, so Qt never sees a grabbed combination.
            return true;
        }
    }
    return false;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}
