/*
 * Checks the mapping between Mac virtual key codes and Linux evdev key codes, and how
 * LinuxKeyboardInput turns Qt key events into Mac key codes and modifier flags.
 * MacKeyCodes::table() is the single list of pairs, and toEvdev and fromEvdev must agree with it
 * in both directions. fromQtKey covers events that carry no scan code. LinuxKeyboardInput takes
 * the physical key from the event's native scan code, so the keyboard layout does not matter. It
 * also keeps track of the modifier presses it sees through the application, which is how it tells
 * left keys from right ones.
 */
#include "platform/linux/MacKeyCodes.h"

#include "platform/KeyboardInput.h"
#include "platform/linux/LinuxKeyboardInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>
#include <gtest/gtest.h>

// A duplicate on either side would make one direction of the lookup ambiguous, so every pair must
// round-trip exactly.
TEST(MacKeyCodes, TableIsOneToOne)
{
    QSet<int> mac;
    QSet<int> evdev;
    for (const auto& [m, e] : MacKeyCodes::table()) {
        EXPECT_FALSE(mac.contains(m)) << "mac " << m;
        EXPECT_FALSE(evdev.contains(e)) << "evdev " << e;
        mac.insert(m);
        evdev.insert(e);
        EXPECT_EQ(MacKeyCodes::fromEvdev(e), m);
        EXPECT_EQ(MacKeyCodes::toEvdev(m), e);
    }
}

TEST(MacKeyCodes, EveryKeyCaptureAndHotkeysUseHasAPhysicalKey)
{
    // The codes of the key map of shortcuts, plus Delete.
    const int codes[]
        = { 0x1D, 0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19, 0x52, 0x53, 0x54, 0x55, 0x56,
            0x57, 0x58, 0x59, 0x5B, 0x5C, 0x00, 0x0B, 0x08, 0x02, 0x0E, 0x03, 0x05, 0x04, 0x22, 0x26,
            0x28, 0x25, 0x2E, 0x2D, 0x1F, 0x23, 0x0C, 0x0F, 0x01, 0x11, 0x20, 0x09, 0x0D, 0x07, 0x10,
            0x06, 0x18, 0x2C, 0x1B, 0x2F, 0x2B, 0x1E, 0x21, 0x2A, 0x27, 0x29, 0x32, 0x51, 0x4B, 0x4E,
            0x41, 0x5F, 0x5D, 0x5E, 0x24, 0x30, 0x31, 0x35, 0x75, 0x73, 0x77, 0x74, 0x79, 0x7E, 0x7D,
            0x7B, 0x7C, 0x47, 0x43, 0x45, 0x4C, 0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65,
            0x6D, 0x67, 0x6F, 0x69, 0x6B, 0x71, 0x6A, 0x40, 0x4F, 0x50, 0x5A, 0x33 };
    // Each code must map to some physical key; a result below 1 fails that code.
    for (int c : codes)
        EXPECT_GE(MacKeyCodes::toEvdev(c), 1) << "mac code " << c;
}

TEST(MacKeyCodes, KeysByPosition)
{
    struct Case {
        int mac, evdev;
    };
    const Case cases[] = {
        { 0x00, 30 }, // A
        { 0x09, 47 }, // V
        { 0x67, 87 }, // F11
        { 0x6F, 88 }, // F12
        { 0x60, 63 }, // F5
        { 0x53, 79 }, // keypad 1
        { 0x12, 2 }, // 1
        { 0x33, 14 }, // Delete = Backspace
        { 0x75, 111 }, // forward delete
        { 0x1E, 27 }, // ] (JIS "[")
        { 0x5D, 124 }, // JIS yen
        { 0x5E, 89 }, // JIS underscore
        { 0x37, 125 }, // Command = left Super
        { 0x3A, 56 }, // Option = left Alt
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacKeyCodes::toEvdev(c.mac), c.evdev) << c.mac;
        EXPECT_EQ(MacKeyCodes::fromEvdev(c.evdev), c.mac) << c.evdev;
    }
    EXPECT_EQ(MacKeyCodes::fromEvdev(99), -1); // Print Screen: no Mac key
}

// With no scan code only the Qt key is known, and the second argument picks the keypad key, so
// Key_1 gives 0x12 normally and 0x53 on the keypad; a key with no key of its own, such as
// Key_Exclam, gives -1.
TEST(MacKeyCodes, QtKeysWithoutScanCode)
{
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_A, false), 0x00);
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_1, false), 0x12);
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_1, true), 0x53);
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_Enter, true), 0x4C);
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_Period, true), 0x41);
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_F11, false), 0x67);
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_Backspace, false), 0x33);
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_Escape, false), 0x35);
    EXPECT_EQ(MacKeyCodes::fromQtKey(Qt::Key_Exclam, false), -1);
}

namespace {

// The native scan code is the X keycode, which is the evdev code plus 8, so F11 (evdev 87) arrives
// as 95.
QKeyEvent keyEvent(QEvent::Type t, int key, Qt::KeyboardModifiers mods, int evdev)
{
    return QKeyEvent(t, key, mods, quint32(evdev + 8), 0, 0);
}

} // namespace

TEST(LinuxKeyboardInput, KeyCodeAndModifiersByPhysicalKey)
{
    LinuxKeyboardInput input;
    const QKeyEvent f11 = keyEvent(QEvent::KeyPress, Qt::Key_F11, Qt::MetaModifier | Qt::AltModifier, 87);
    // The code comes from the scan code, not the Qt key: 95 - 8 = 87, which the table maps to
    // 0x67.
    EXPECT_EQ(input.macKeyCode(f11), 0x67);
    const quint64 flags = input.macModifierFlags(f11);
    EXPECT_EQ(flags
                  & (KeyboardInput::CommandFlag | KeyboardInput::OptionFlag | KeyboardInput::ControlFlag
                     | KeyboardInput::ShiftFlag),
              KeyboardInput::CommandFlag | KeyboardInput::OptionFlag);
    // No right-hand press was seen, so Meta and Alt count as the left Command and Option; F11 also
    // carries the function flag.
    EXPECT_TRUE(flags & KeyboardInput::LeftCommandBit);
    EXPECT_TRUE(flags & KeyboardInput::LeftOptionBit);
    EXPECT_TRUE(flags & KeyboardInput::FunctionFlag);

    // A layout that types "q" on the A key: the position decides.
    EXPECT_EQ(input.macKeyCode(keyEvent(QEvent::KeyPress, Qt::Key_Q, {}, 30)), 0x00);
    // Keypad Enter with no scan code (as QTest sends it).
    const QKeyEvent padEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(input.macKeyCode(padEnter), 0x4C);
    EXPECT_TRUE(input.macModifierFlags(padEnter) & KeyboardInput::NumericPadFlag);
}

TEST(LinuxKeyboardInput, RightHandModifierKeysGiveTheirDeviceBits)
{
    LinuxKeyboardInput input;
    QObject target;
    // Right Control and right Shift go down (through the application, as real presses do).
    QKeyEvent rctrl = keyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 97);
    QKeyEvent rshift = keyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 54);
    // The input object is never given target, so it must see these presses application-wide to
    // record which side is held.
    QCoreApplication::sendEvent(&target, &rctrl);
    QCoreApplication::sendEvent(&target, &rshift);
    const QKeyEvent a = keyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 30);
    // The modifiers on A alone cannot tell sides; the recorded presses of evdev 97 and 54 set the
    // right bits and leave the left ones clear.
    const quint64 flags = input.macModifierFlags(a);
    EXPECT_TRUE(flags & KeyboardInput::ControlFlag);
    EXPECT_TRUE(flags & KeyboardInput::RightControlBit);
    EXPECT_FALSE(flags & KeyboardInput::LeftControlBit);
    EXPECT_TRUE(flags & KeyboardInput::RightShiftBit);
    EXPECT_FALSE(flags & KeyboardInput::LeftShiftBit);

    // Released: a Control held now without a seen press counts as the left one.
    QKeyEvent up = keyEvent(QEvent::KeyRelease, Qt::Key_Control, {}, 97);
    // Once the release is seen, the right Control is no longer recorded as held, so the Control
    // modifier on A falls back to the left bit.
    QCoreApplication::sendEvent(&target, &up);
    const quint64 later = input.macModifierFlags(a);
    EXPECT_TRUE(later & KeyboardInput::LeftControlBit);
    EXPECT_FALSE(later & KeyboardInput::RightControlBit);
}
