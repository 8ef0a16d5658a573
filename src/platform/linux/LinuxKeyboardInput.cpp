/*
 * Maps Qt key events to Mac key codes and modifier flags, and answers questions about the physical
 * keyboard. An application-wide event filter records which modifier keys are down, by Mac code, so
 * the left key can be told from the right one. The X server is asked directly when a connection
 * exists; otherwise the answers come from Qt or the system's layout settings.
 */
#include "platform/linux/LinuxKeyboardInput.h"

#include "platform/linux/MacKeyCodes.h"
#include "platform/linux/X11Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>

#ifdef KELBO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

constexpr int kRightBracket = 0x1E;
constexpr quint32 kXLockMask = 0x2;

} // namespace

LinuxKeyboardInput::LinuxKeyboardInput()
{
    // Without an application object nothing is watched, and every modifier counts as its left key.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool LinuxKeyboardInput::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int mac = macKeyCode(*key);
        if (MacKeyCodes::isModifierKey(mac)) {
            if (event->type() == QEvent::KeyPress)
                m_heldModifiers.insert(mac);
            else
                m_heldModifiers.remove(mac);
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // Keeps a modifier released in another application from staying held here.
        m_heldModifiers.clear(); // releases made elsewhere never reach us
    }
    // Only observes; every event still reaches its receiver.
    return false;
}

int LinuxKeyboardInput::macKeyCode(const QKeyEvent& event) const
{
    const quint32 scan = event.nativeScanCode();
    // Scan codes of 8 or less carry no evdev code, so the Qt key and keypad flag are used instead.
    if (scan > 8)
        return MacKeyCodes::fromEvdev(int(scan) - 8);
    return MacKeyCodes::fromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

quint64 LinuxKeyboardInput::macModifierFlags(const QKeyEvent& event) const
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    // A copy with this event's own key applied, so the flags match the event whether or not the
    // filter has seen it yet.
    QSet<int> held = m_heldModifiers;
    const int mac = macKeyCode(event);
    if (MacKeyCodes::isModifierKey(mac)) {
        if (event.type() == QEvent::KeyPress)
            held.insert(mac);
        else
            held.remove(mac);
    }
    quint64 flags = 0;
    // Each held modifier gives its flag and its side's device bit; a modifier whose key we did not see
    // go down (pressed before our window had the focus) counts as the left one.
    auto side = [&](Qt::KeyboardModifier qt, quint64 flag, int leftKey, quint64 leftBit, int rightKey,
                    quint64 rightBit) {
        if (!mods.testFlag(qt))
            return;
        flags |= flag;
        const bool left = held.contains(leftKey);
        const bool right = held.contains(rightKey);
        // Shift set with neither key seen gives LeftShiftBit; only the right key held gives
        // RightShiftBit alone; both held give both bits.
        if (left || !right)
            flags |= leftBit;
        if (right)
            flags |= rightBit;
    };
    side(Qt::ShiftModifier, ShiftFlag, 0x38, LeftShiftBit, 0x3C, RightShiftBit);
    side(Qt::ControlModifier, ControlFlag, 0x3B, LeftControlBit, 0x3E, RightControlBit);
    side(Qt::AltModifier, OptionFlag, 0x3A, LeftOptionBit, 0x3D, RightOptionBit);
    side(Qt::MetaModifier, CommandFlag, 0x37, LeftCommandBit, 0x36, RightCommandBit);
    if (event.nativeModifiers() & kXLockMask)
        flags |= CapsLockFlag;
    // Codes 0x7B through 0x7E get the numeric pad flag along with the keypad keys.
    if (MacKeyCodes::isKeypadKey(mac) || (mac >= 0x7B && mac <= 0x7E))
        flags |= NumericPadFlag;
    if (MacKeyCodes::isFunctionKey(mac))
        flags |= FunctionFlag;
    return flags;
}

bool LinuxKeyboardInput::isJISKeyboard() const
{
#ifdef KELBO_HAVE_XCB
    if (xcb_connection_t* c = xcbConnection()) {
        // What the key at the Mac's code 30 position types in the first group of the layout.
        const xcb_keycode_t code = xcb_keycode_t(MacKeyCodes::toEvdev(kRightBracket) + 8);
        // The reply is malloc'd by xcb and must be released with free, as is done on both paths.
        xcb_get_keyboard_mapping_reply_t* reply
            = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, code, 1), nullptr);
        if (reply) {
            const bool jis = xcb_get_keyboard_mapping_keysyms_length(reply) > 0
                && xcb_get_keyboard_mapping_keysyms(reply)[0] == 0x5b; // XK_bracketleft
            free(reply);
            return jis;
        }
    }
#endif
    // Elsewhere the layout the system was set up with.
    QString layout = qEnvironmentVariable("XKB_DEFAULT_LAYOUT");
    if (layout.isEmpty()) {
        QFile f(QStringLiteral("/etc/default/keyboard"));
        if (f.open(QIODevice::ReadOnly)) {
            const auto m = QRegularExpression(QStringLiteral("^XKBLAYOUT=\"?([^\",\\n]*)"),
                                              QRegularExpression::MultilineOption)
                               .match(QString::fromUtf8(f.readAll()));
            layout = m.captured(1);
        }
    }
    // Only the first comma-separated layout counts: "jp,us" or "jp" means JIS, and "us,jp" does
    // not.
    return layout.section(u',', 0, 0).trimmed() == QLatin1String("jp");
}

bool LinuxKeyboardInput::isCommandKeyDown() const
{
#ifdef KELBO_HAVE_XCB
    if (xcb_connection_t* c = xcbConnection()) {
        xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
        if (reply) {
            bool down = false;
            for (int mac : { 0x37, 0x36 }) {
                const int code = MacKeyCodes::toEvdev(mac) + 8;
                // The keymap reply is a bit vector of key states, so X key code 133 would be bit 5
                // of byte 16.
                down = down || (reply->keys[code / 8] & (1 << (code % 8)));
            }
            free(reply);
            return down;
        }
    }
#endif
    // Without X, Qt's Meta modifier stands in, which cannot tell left from right.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::MetaModifier);
}
