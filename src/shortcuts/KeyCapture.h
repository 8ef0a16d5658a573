#pragma once

#include "shortcuts/ModifierKeyClass.h"

#include <QString>

// How a key press in the shortcut window becomes a shortcut: macOS virtual key code and modifiers in,
// a hotkey string ("⌃⌥⇧⌘" symbols, a comma, a map name) and its display text out.
namespace KeyCapture {

constexpr int kDeleteKeyCode = 0x33;

// The map name of a virtual key code ("map_1" for both the main and the keypad 1); empty when the key
// is not in the map. Delete is not in it.
QString mapNameOfKeyCode(int keyCode);

// The modifier symbols of the held modifiers, always in the order ⌃ ⌥ ⇧ ⌘.
QString modifierSymbols(const ModifierKeyClass& modifiers);

struct Result {
    enum Kind {
        Refused, // nothing changes; the key goes on as usual
        Clear, // the row's shortcut is removed
        Set, // the row gets hotkey and shortcutText
    };
    Kind kind = Refused;
    QString hotkey;
    QString shortcutText;
};

// The decision for one key-down event of a selected row.
Result capture(int keyCode, bool isARepeat, const ModifierKeyClass& modifiers);

} // namespace KeyCapture
