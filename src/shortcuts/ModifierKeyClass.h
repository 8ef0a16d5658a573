#pragma once

#include <QtGlobal>

// The modifier state of one key-down event, decoded from AppKit modifier flags (device-independent bits
// from bit 16 up, the left/right device bits below).
class ModifierKeyClass
{
public:
    static constexpr quint64 kShiftLeftMask = 0x20002;
    static constexpr quint64 kShiftRightMask = 0x20004;
    static constexpr quint64 kAltLeftMask = 0x80020;
    static constexpr quint64 kAltRightMask = 0x80040;
    static constexpr quint64 kCmdLeftMask = 0x100008;
    static constexpr quint64 kCmdRightMask = 0x100010;
    static constexpr quint64 kCapsLockMask = 0x10000;
    // Only the left Control key's device bit: a right-hand Control alone does not count.
    static constexpr quint64 kCtrlMask = 0x40001;
    static constexpr quint64 kFnMask = 0x800000;

    explicit ModifierKeyClass(quint64 flags);

    bool ShiftKey() const { return ShiftLeft || ShiftRight; }
    bool AltKey() const { return AltLeft || AltRight; }
    bool CmdKey() const { return CmdLeft || CmdRight; }

    bool ShiftLeft = false;
    bool ShiftRight = false;
    bool AltLeft = false;
    bool AltRight = false;
    bool CmdLeft = false;
    bool CmdRight = false;
    bool CapsLockKey = false;
    bool CtrlKey = false;
    bool FnKey = false;
};
