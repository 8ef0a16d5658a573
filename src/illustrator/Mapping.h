#pragma once

#include <QString>
#include <optional>

// Names of physical keys ("map_A", "map_F11"…), their display characters and macOS virtual key codes,
// and the hotkey string "<modifier symbols>,<map name>".
namespace Mapping {

// Carbon modifier masks of the hot-key registration.
constexpr int kControlKeyMask = 4096;
constexpr int kOptionKeyMask = 2048;
constexpr int kShiftKeyMask = 512;
constexpr int kCmdKeyMask = 256;

// The modifier symbols in the order the hotkey string writes them.
inline const QString kControlSymbol = QStringLiteral("\u2303");
inline const QString kOptionSymbol = QStringLiteral("\u2325");
inline const QString kShiftSymbol = QStringLiteral("\u21E7");
inline const QString kCmdSymbol = QStringLiteral("\u2318");

// The map name of a display character ("V", "F11", "⌫"), letter case ignored; empty when unknown.
// The four keys whose label depends on the layout have no entry.
QString Chr2Map(const QString& character);

// The display character of a map name, letter case ignored; empty when unknown.
QString Map2Chr(const QString& mapName);

// True when the current layout labels virtual key code 30 "[", as JIS layouts do.
bool IsJISKeyboard();

// The virtual key codes of a map name: one, or two for a key found both on the main keyboard and the
// keypad (registered first, then second).
struct KeyCodes {
    int first = 0;
    std::optional<int> second;
};

// The hot-key code table; nothing for a name that is not in it (code 0 is map_A).
std::optional<KeyCodes> HotkeyCodes(const QString& mapName);

// Parts of a hotkey string: the text before the first comma, and the text between the first and the
// second comma (to the end when there is no second one). No comma: the whole text is the modifier part.
QString ModifierPart(const QString& hotkey);
QString MapNamePart(const QString& hotkey);

// The Carbon modifier mask of the hotkey string's modifier part.
int ModifierMask(const QString& hotkey);

// What the user sees: the modifier part followed by the map name's display character ("⌥⌘F11").
QString HotkeyDisplayText(const QString& hotkey);

} // namespace Mapping
