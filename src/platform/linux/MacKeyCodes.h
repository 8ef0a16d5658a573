#pragma once

#include <QList>
#include <QPair>

// Mac virtual key codes by physical key position, against Linux evdev codes (X11 key code = evdev
// code + 8) and, for events that carry no scan code, Qt keys on a US layout.
namespace MacKeyCodes {

// -1 when the key has no Mac counterpart.
int fromEvdev(int evdevCode);
// -1 when the Mac key has no Linux counterpart.
int toEvdev(int macKeyCode);
// keypad: the event came from the numeric keypad.
int fromQtKey(int qtKey, bool keypad);

// The pairs (Mac code, evdev code), one per Mac key.
const QList<QPair<int, int>>& table();

bool isModifierKey(int macKeyCode);
bool isKeypadKey(int macKeyCode);
// F-keys, arrows and navigation keys: AppKit gives these the function-key flag.
bool isFunctionKey(int macKeyCode);

} // namespace MacKeyCodes
