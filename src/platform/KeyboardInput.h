#pragma once

#include <QtGlobal>

class QKeyEvent;

// The Mac view of the keyboard: virtual key codes and modifier flags of key events, by physical
// key position whatever the layout.
class KeyboardInput
{
public:
    // AppKit modifier flags: device-independent bits...
    static constexpr quint64 CapsLockFlag = 0x10000;
    static constexpr quint64 ShiftFlag = 0x20000;
    static constexpr quint64 ControlFlag = 0x40000;
    static constexpr quint64 OptionFlag = 0x80000;
    static constexpr quint64 CommandFlag = 0x100000;
    static constexpr quint64 NumericPadFlag = 0x200000;
    static constexpr quint64 FunctionFlag = 0x800000;
    // ...and the device bits telling the left key from the right one.
    static constexpr quint64 LeftControlBit = 0x1;
    static constexpr quint64 LeftShiftBit = 0x2;
    static constexpr quint64 RightShiftBit = 0x4;
    static constexpr quint64 LeftCommandBit = 0x8;
    static constexpr quint64 RightCommandBit = 0x10;
    static constexpr quint64 LeftOptionBit = 0x20;
    static constexpr quint64 RightOptionBit = 0x40;
    static constexpr quint64 RightControlBit = 0x2000;

    virtual ~KeyboardInput() = default;

    // The macOS virtual key code of the key that made the event; -1 for a key a Mac has not.
    virtual int macKeyCode(const QKeyEvent& event) const = 0;
    // The event's modifiers as AppKit modifier flags, with the device bits of the keys held.
    virtual quint64 macModifierFlags(const QKeyEvent& event) const = 0;
    // True when the keyboard layout is a JIS one (the key with code 30 shows "[").
    virtual bool isJISKeyboard() const = 0;
    // True when a Command key is held down at this moment (not from a queued event).
    virtual bool isCommandKeyDown() const = 0;
};
