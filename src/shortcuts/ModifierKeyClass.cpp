/*
 * Decodes raw modifier flags into one boolean per key, once, at construction.
 */
#include "shortcuts/ModifierKeyClass.h"

namespace {

// Every bit of the mask must be set: with kShiftLeftMask, flags of 0x20000 alone do not count,
// while 0x20002 does.
bool has(quint64 flags, quint64 mask)
{
    return (flags & mask) == mask;
}

} // namespace

ModifierKeyClass::ModifierKeyClass(quint64 flags)
    : ShiftLeft(has(flags, kShiftLeftMask))
    , ShiftRight(has(flags, kShiftRightMask))
    , AltLeft(has(flags, kAltLeftMask))
    , AltRight(has(flags, kAltRightMask))
    , CmdLeft(has(flags, kCmdLeftMask))
    , CmdRight(has(flags, kCmdRightMask))
    , CapsLockKey(has(flags, kCapsLockMask))
    , CtrlKey(has(flags, kCtrlMask))
    , FnKey(has(flags, kFnMask))
{
}
