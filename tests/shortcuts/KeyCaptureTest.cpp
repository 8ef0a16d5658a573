/*
 * Checks how key presses become shortcut hotkeys, how modifier flags are split into individual
 * keys, and whether the key-code name table agrees with the hotkey registration. Each key event is
 * built with an evdev-based native scan code. It then runs through the installed keyboard port
 * into the Mac key code and modifier flags that KeyCapture::capture takes, just as the window's
 * monitor would pass them. The fixture installs the real Linux key-code mapping, so these tests
 * exercise that mapping, not a fake one.
 */
#include "shortcuts/KeyCapture.h"

#include "ShortcutFixture.h"
#include "illustrator/Mapping.h"
#include "platform/KeyboardInput.h"
#include "shortcuts/ModifierKeyClass.h"

#include <QKeyEvent>

namespace {

// evdev codes of the keys used (the X11 key code is the evdev code + 8).
constexpr int kEvF5 = 63, kEvF11 = 87, kEvA = 30, kEvReturn = 28, kEvSpace = 57, kEvBackspace = 14,
              kEvEscape = 1, kEvKP1 = 79, kEvKPEnter = 96, kEvInsert = 110, kEvControlR = 97;

QKeyEvent keyEvent(int qtKey, Qt::KeyboardModifiers mods, int evdev, const QString& text = QString(),
                   bool repeat = false)
{
    // The native scan code carries evdev + 8, and the virtual key and native modifiers stay 0, so
    // the port can only derive the Mac key code from the scan code.
    return QKeyEvent(QEvent::KeyPress, qtKey, mods, quint32(evdev + 8), 0, 0, text, repeat);
}

// What capture makes of an event, through the keyboard port as the window's monitor sees it.
KeyCapture::Result captureEvent(const QKeyEvent& event)
{
    const KeyboardInput& keyboard = Platform::keyboardInput();
    // The auto-repeat flag is passed separately from the key code, which lets capture refuse a
    // repeat even on a key it would otherwise accept.
    return KeyCapture::capture(keyboard.macKeyCode(event), event.isAutoRepeat(),
                               ModifierKeyClass(keyboard.macModifierFlags(event)));
}

// Empty on purpose: each test gets the shared fixture's fake ports, the real keyboard mapping and
// the reset shortcut tables.
class KeyCaptureTest : public kelbotest::ShortcutFixture
{
};

TEST_F(KeyCaptureTest, KeyEventsBecomeHotkeys)
{
    using R = KeyCapture::Result;
    struct Case {
        const char* name;
        QKeyEvent event;
        R::Kind kind;
        QString hotkey;
        QString shortcutText;
    };
    const Qt::KeyboardModifiers cmdOpt = Qt::MetaModifier | Qt::AltModifier;
    // Every accepted case builds its hotkey as the modifier glyphs, a comma and a "map_" name,
    // while shortcutText joins the same glyphs to the key's display text. Refused and cleared
    // cases leave both strings empty. Shift alone, an unmodified letter, Return, Space, a repeat
    // and an unmapped key are all refused, and Delete clears with or without command.
    const Case cases[] = {
        { "F5 alone", keyEvent(Qt::Key_F5, {}, kEvF5), R::Set, ",map_F5", "F5" },
        { "option-command-F11", keyEvent(Qt::Key_F11, cmdOpt, kEvF11), R::Set, "\u2325\u2318,map_F11",
          "\u2325\u2318F11" },
        { "control-shift-A", keyEvent(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, kEvA, "A"), R::Set,
          "\u2303\u21E7,map_A", "\u2303\u21E7A" },
        { "command with keypad 1", keyEvent(Qt::Key_1, Qt::MetaModifier | Qt::KeypadModifier, kEvKP1, "1"),
          R::Set, "\u2318,map_1", "\u23181" },
        { "command with keypad Enter",
          keyEvent(Qt::Key_Enter, Qt::MetaModifier | Qt::KeypadModifier, kEvKPEnter), R::Set,
          "\u2318,map_PadEnter", "\u2318\u2324" },
        { "command-Escape", keyEvent(Qt::Key_Escape, Qt::MetaModifier, kEvEscape), R::Set,
          "\u2318,map_Escape", "\u2318\u238B" },
        { "Escape alone is left to the window", keyEvent(Qt::Key_Escape, {}, kEvEscape), R::Refused, "", "" },
        { "Delete clears", keyEvent(Qt::Key_Backspace, {}, kEvBackspace), R::Clear, "", "" },
        { "command-Delete clears", keyEvent(Qt::Key_Backspace, Qt::MetaModifier, kEvBackspace), R::Clear, "",
          "" },
        { "plain A", keyEvent(Qt::Key_A, {}, kEvA, "a"), R::Refused, "", "" },
        { "Return", keyEvent(Qt::Key_Return, {}, kEvReturn, "\r"), R::Refused, "", "" },
        { "Space", keyEvent(Qt::Key_Space, {}, kEvSpace, " "), R::Refused, "", "" },
        { "shift-A", keyEvent(Qt::Key_A, Qt::ShiftModifier, kEvA, "A"), R::Refused, "", "" },
        { "shift-F5", keyEvent(Qt::Key_F5, Qt::ShiftModifier, kEvF5), R::Refused, "", "" },
        { "a repeat", keyEvent(Qt::Key_F5, {}, kEvF5, QString(), true), R::Refused, "", "" },
        { "a key outside the map", keyEvent(Qt::Key_Insert, Qt::MetaModifier, kEvInsert), R::Refused, "",
          "" },
    };
    for (const Case& c : cases) {
        // The case name is printed with any failing expectation, so one failure points to its case
        // without stopping the loop.
        SCOPED_TRACE(c.name);
        const KeyCapture::Result r = captureEvent(c.event);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.hotkey, c.hotkey);
        EXPECT_EQ(r.shortcutText, c.shortcutText);
    }
}

TEST_F(KeyCaptureTest, RightControlAloneIsNoControl)
{
    // The port learns which Control key is down from the key press it sees go by.
    QObject receiver;
    // The scan code of the right Control key is sent so the port sees that key go down; the
    // receiver only needs to exist for the event to be delivered.
    QKeyEvent controlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, kEvControlR + 8, 0, 0);
    QCoreApplication::sendEvent(&receiver, &controlDown);
    const QKeyEvent a = keyEvent(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, kEvA, "a");
    const KeyCapture::Result r = captureEvent(a);
    EXPECT_EQ(r.kind, KeyCapture::Result::Set);
    // Even though the Qt modifiers include Control, the hotkey keeps only the Alt glyph, because
    // the Control that is down is the right one.
    EXPECT_EQ(r.hotkey, QStringLiteral("\u2325,map_A"));
    QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, kEvControlR + 8, 0, 0);
    // The release tells the port that right Control is up again, so later tests in the process do
    // not see it held.
    QCoreApplication::sendEvent(&receiver, &controlUp);
}

TEST(ModifierKeyClass, MasksNeedFlagAndDeviceBit)
{
    struct Case {
        quint64 flags;
        bool shiftLeft, shiftRight, altKey, cmdKey, ctrlKey, capsLock, fn;
    };
    // Each flags value combines a high flag bit with a low bit for the key. The case with only the
    // high bit expects every key false, and so does the Control case whose low bit is one other
    // than the one the accepted Control case uses.
    const Case cases[] = {
        { 0x20002, true, false, false, false, false, false, false },
        { 0x20004, false, true, false, false, false, false, false },
        { 0x20000, false, false, false, false, false, false, false },
        { 0x80040, false, false, true, false, false, false, false },
        { 0x100010, false, false, false, true, false, false, false },
        { 0x40001, false, false, false, false, true, false, false },
        { 0x40000 | 0x2000, false, false, false, false, false, false, false }, // right Control only
        { 0x10000, false, false, false, false, false, true, false },
        { 0x800000, false, false, false, false, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const ModifierKeyClass m(c.flags);
        EXPECT_EQ(m.ShiftLeft, c.shiftLeft);
        EXPECT_EQ(m.ShiftRight, c.shiftRight);
        // ShiftKey() is true if either side's Shift is down, so it is checked against the OR of
        // the two per-side expectations.
        EXPECT_EQ(m.ShiftKey(), c.shiftLeft || c.shiftRight);
        EXPECT_EQ(m.AltKey(), c.altKey);
        EXPECT_EQ(m.CmdKey(), c.cmdKey);
        EXPECT_EQ(m.CtrlKey, c.ctrlKey);
        EXPECT_EQ(m.CapsLockKey, c.capsLock);
        EXPECT_EQ(m.FnKey, c.fn);
    }
}

TEST(KeyCapture, KeyCodeMapAgreesWithTheHotkeyRegistration)
{
    // A plain TEST has no fixture, so the platform ports this lookup needs are installed here.
    kelbotest::installFakePlatform();
    int codes = 0;
    QSet<QString> names;
    // Mac key codes run from 0 up to 0x7F, so this scan covers every code the table can name.
    for (int code = 0; code < 0x80; ++code) {
        const QString name = KeyCapture::mapNameOfKeyCode(code);
        if (name.isEmpty())
            continue;
        ++codes;
        names.insert(name);
        const auto registered = Mapping::HotkeyCodes(name);
        ASSERT_TRUE(registered) << qPrintable(name);
        // HotkeyCodes returns a pair of codes for a name, and a code only has to match one of
        // them; this is how two codes can share a name.
        EXPECT_TRUE(registered->first == code || registered->second == code)
            << qPrintable(name) << " " << code;
        EXPECT_FALSE(Mapping::Map2Chr(name).isEmpty()) << qPrintable(name);
    }
    // 101 named codes but only 86 distinct names means 15 codes reuse a name that another code
    // already has.
    EXPECT_EQ(codes, 101);
    EXPECT_EQ(names.size(), 86);
    // The Delete key has no map name because capture turns it into Clear instead of a hotkey.
    EXPECT_TRUE(KeyCapture::mapNameOfKeyCode(KeyCapture::kDeleteKeyCode).isEmpty());
}

} // namespace
