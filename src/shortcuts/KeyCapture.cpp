/*
 * Turns one key-down into a shortcut decision. A static table gives each virtual key code its map
 * name, and the held modifiers become symbols in a fixed order. capture combines the two into a
 * hotkey string and a display text, or refuses the key. The table is built once, on first use, and
 * after that it is only read.
 */
#include "shortcuts/KeyCapture.h"

#include "common/RegExMBSGeneral.h"
#include "illustrator/Mapping.h"

#include <QHash>

namespace KeyCapture {

namespace {

// Virtual key code -> map name. Digits and five punctuation keys appear twice: the main key and the
// keypad key give the same name, as the hotkey registration registers both codes for it.
const QHash<int, QString>& keyCodeMap()
{
    // A function-local static filled by an immediately invoked lambda: it is built on the first
    // call, that initialisation is thread-safe under C++11, and every later call returns the same
    // hash.
    static const QHash<int, QString> map = [] {
        const std::pair<int, const char*> entries[] = {
            { 0x1D, "map_0" },
            { 0x12, "map_1" },
            { 0x13, "map_2" },
            { 0x14, "map_3" },
            { 0x15, "map_4" },
            { 0x17, "map_5" },
            { 0x16, "map_6" },
            { 0x1A, "map_7" },
            { 0x1C, "map_8" },
            { 0x19, "map_9" },
            { 0x52, "map_0" },
            { 0x53, "map_1" },
            { 0x54, "map_2" },
            { 0x55, "map_3" },
            { 0x56, "map_4" },
            { 0x57, "map_5" },
            { 0x58, "map_6" },
            { 0x59, "map_7" },
            { 0x5B, "map_8" },
            { 0x5C, "map_9" },
            { 0x00, "map_A" },
            { 0x0B, "map_B" },
            { 0x08, "map_C" },
            { 0x02, "map_D" },
            { 0x0E, "map_E" },
            { 0x03, "map_F" },
            { 0x05, "map_G" },
            { 0x04, "map_H" },
            { 0x22, "map_I" },
            { 0x26, "map_J" },
            { 0x28, "map_K" },
            { 0x25, "map_L" },
            { 0x2E, "map_M" },
            { 0x2D, "map_N" },
            { 0x1F, "map_O" },
            { 0x23, "map_P" },
            { 0x0C, "map_Q" },
            { 0x0F, "map_R" },
            { 0x01, "map_S" },
            { 0x11, "map_T" },
            { 0x20, "map_U" },
            { 0x09, "map_V" },
            { 0x0D, "map_W" },
            { 0x07, "map_X" },
            { 0x10, "map_Y" },
            { 0x06, "map_Z" },
            { 0x18, "map_Equal" },
            { 0x2C, "map_Slash" },
            { 0x1B, "map_Minus" },
            { 0x2F, "map_Period" },
            { 0x2B, "map_Comma" },
            { 0x1E, "map_RightBracket" },
            { 0x21, "map_LeftBracket" },
            { 0x2A, "map_Backslash" },
            { 0x27, "map_Quote" },
            { 0x29, "map_Semicolon" },
            { 0x32, "map_Grave" },
            { 0x51, "map_Equal" },
            { 0x4B, "map_Slash" },
            { 0x4E, "map_Minus" },
            { 0x41, "map_Period" },
            { 0x5F, "map_Comma" },
            { 0x5D, "map_JIS_Yen" },
            { 0x5E, "map_JIS_Underscore" },
            { 0x24, "map_Return" },
            { 0x30, "map_Tab" },
            { 0x31, "map_Space" },
            { 0x35, "map_Escape" },
            { 0x75, "map_ForwardDelete" },
            { 0x73, "map_Home" },
            { 0x77, "map_End" },
            { 0x74, "map_PageUp" },
            { 0x79, "map_PageDown" },
            { 0x7E, "map_UpArrow" },
            { 0x7D, "map_DownArrow" },
            { 0x7B, "map_LeftArrow" },
            { 0x7C, "map_RightArrow" },
            { 0x47, "map_PadClear" },
            { 0x43, "map_PadMultiply" },
            { 0x45, "map_PadPlus" },
            { 0x4C, "map_PadEnter" },
            { 0x7A, "map_F1" },
            { 0x78, "map_F2" },
            { 0x63, "map_F3" },
            { 0x76, "map_F4" },
            { 0x60, "map_F5" },
            { 0x61, "map_F6" },
            { 0x62, "map_F7" },
            { 0x64, "map_F8" },
            { 0x65, "map_F9" },
            { 0x6D, "map_F10" },
            { 0x67, "map_F11" },
            { 0x6F, "map_F12" },
            { 0x69, "map_F13" },
            { 0x6B, "map_F14" },
            { 0x71, "map_F15" },
            { 0x6A, "map_F16" },
            { 0x40, "map_F17" },
            { 0x4F, "map_F18" },
            { 0x50, "map_F19" },
            { 0x5A, "map_F20" },
        };
        QHash<int, QString> m;
        for (const auto& [code, name] : entries)
            m.insert(code, QString::fromLatin1(name));
        return m;
    }();
    return map;
}

} // namespace

QString mapNameOfKeyCode(int keyCode)
{
    // A code missing from the table yields QHash's default value, an empty QString; capture relies
    // on that to refuse unmapped keys.
    return keyCodeMap().value(keyCode);
}

QString modifierSymbols(const ModifierKeyClass& modifiers)
{
    // Control is read from its field and the others through the accessors that join the left and
    // right keys. Appending in this fixed order makes equal modifier sets give equal strings, so
    // hotkeys compare as text.
    QString symbols;
    if (modifiers.CtrlKey)
        symbols += Mapping::kControlSymbol;
    if (modifiers.AltKey())
        symbols += Mapping::kOptionSymbol;
    if (modifiers.ShiftKey())
        symbols += Mapping::kShiftSymbol;
    if (modifiers.CmdKey())
        symbols += Mapping::kCmdSymbol;
    return symbols;
}

Result capture(int keyCode, bool isARepeat, const ModifierKeyClass& modifiers)
{
    // Automatic repeats are refused first, so holding a key sets the shortcut only once.
    if (isARepeat)
        return {};
    // Delete clears before any modifier is looked at, so Delete with modifiers also clears and can
    // never become a shortcut itself.
    if (keyCode == kDeleteKeyCode)
        return { Result::Clear, QString(), QString() };

    const QString symbols = modifierSymbols(modifiers);
    // Shift on its own is refused; Shift together with any other modifier passes.
    if (symbols == Mapping::kShiftSymbol)
        return {};
    const QString mapName = mapNameOfKeyCode(keyCode);
    if (mapName.isEmpty())
        return {};
    const QString display = Mapping::Map2Chr(mapName);
    // Without modifiers only the function keys make a usable shortcut. A bare Escape is left to the window,
    // where it presses Cancel: a monitor that never swallows keys could not keep it as a shortcut either.
    if (symbols.isEmpty() && !RegExMBSGeneral::RegExMBS_Match(display, QStringLiteral("^F\\d+"), false))
        return {};
    // Example: Control and Shift held over the A key give a hotkey made of those two symbols, a
    // comma and map_A, and a display text of the symbols followed by what Map2Chr makes of map_A.
    return { Result::Set, symbols + QLatin1Char(',') + mapName, symbols + display };
}

} // namespace KeyCapture
