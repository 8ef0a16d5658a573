/*
 * Translates a stored hotkey text (modifier symbols, a comma, then a map name) into key codes, a
 * modifier mask and the label shown to the user. Every lookup goes through case-folded hash
 * tables, built once on first use from kKeys and kLayoutKeys. Four keys have no fixed label in
 * kKeys; their labels come from kLayoutKeys and depend on whether the keyboard is JIS.
 */
#include "illustrator/Mapping.h"

#include "platform/KeyboardInput.h"
#include "platform/Platform.h"

#include <QHash>

namespace Mapping {

namespace {

// One key: its map name, the label shown for it, and one or two key codes; a key with a twin is
// registered under both codes.
struct KeyEntry {
    const char* mapName;
    const char16_t* display; // empty for the four layout-dependent keys
    int first;
    int second; // -1: no twin
};

// macOS virtual key codes (kVK_…). Twins: digits keypad first, punctuation main key first.
constexpr KeyEntry kKeys[] = {
    { "map_0", u"0", 82, 29 },
    { "map_1", u"1", 83, 18 },
    { "map_2", u"2", 84, 19 },
    { "map_3", u"3", 85, 20 },
    { "map_4", u"4", 86, 21 },
    { "map_5", u"5", 87, 23 },
    { "map_6", u"6", 88, 22 },
    { "map_7", u"7", 89, 26 },
    { "map_8", u"8", 91, 28 },
    { "map_9", u"9", 92, 25 },
    { "map_A", u"A", 0, -1 },
    { "map_B", u"B", 11, -1 },
    { "map_C", u"C", 8, -1 },
    { "map_D", u"D", 2, -1 },
    { "map_E", u"E", 14, -1 },
    { "map_F", u"F", 3, -1 },
    { "map_G", u"G", 5, -1 },
    { "map_H", u"H", 4, -1 },
    { "map_I", u"I", 34, -1 },
    { "map_J", u"J", 38, -1 },
    { "map_K", u"K", 40, -1 },
    { "map_L", u"L", 37, -1 },
    { "map_M", u"M", 46, -1 },
    { "map_N", u"N", 45, -1 },
    { "map_O", u"O", 31, -1 },
    { "map_P", u"P", 35, -1 },
    { "map_Q", u"Q", 12, -1 },
    { "map_R", u"R", 15, -1 },
    { "map_S", u"S", 1, -1 },
    { "map_T", u"T", 17, -1 },
    { "map_U", u"U", 32, -1 },
    { "map_V", u"V", 9, -1 },
    { "map_W", u"W", 13, -1 },
    { "map_X", u"X", 7, -1 },
    { "map_Y", u"Y", 16, -1 },
    { "map_Z", u"Z", 6, -1 },
    { "map_Equal", u"=", 24, 81 },
    { "map_Slash", u"/", 44, 75 },
    { "map_Minus", u"-", 27, 78 },
    { "map_Period", u".", 47, 65 },
    { "map_Comma", u",", 43, 95 },
    { "map_Semicolon", u";", 41, -1 },
    { "map_Grave", u"`", 50, -1 },
    { "map_RightBracket", u"", 30, -1 },
    { "map_LeftBracket", u"", 33, -1 },
    { "map_Backslash", u"", 42, -1 },
    { "map_Quote", u"", 39, -1 },
    { "map_Return", u"\u21A9", 36, -1 },
    { "map_Tab", u"\u21E5", 48, -1 },
    { "map_Space", u"\u2423", 49, -1 },
    { "map_Delete", u"\u232B", 51, -1 },
    { "map_Escape", u"\u238B", 53, -1 },
    { "map_ForwardDelete", u"\u2326", 117, -1 },
    { "map_Home", u"\u2196", 115, -1 },
    { "map_End", u"\u2198", 119, -1 },
    { "map_PageUp", u"\u21DE", 116, -1 },
    { "map_PageDown", u"\u21DF", 121, -1 },
    { "map_UpArrow", u"\u2191", 126, -1 },
    { "map_DownArrow", u"\u2193", 125, -1 },
    { "map_LeftArrow", u"\u2190", 123, -1 },
    { "map_RightArrow", u"\u2192", 124, -1 },
    { "map_PadClear", u"\u2327", 71, -1 },
    { "map_PadMultiply", u"*", 67, -1 },
    { "map_PadPlus", u"+", 69, -1 },
    { "map_PadEnter", u"\u2324", 76, -1 },
    { "map_JIS_Yen", u"\u00A5", 93, -1 },
    { "map_JIS_Underscore", u"_", 94, -1 },
    { "map_F1", u"F1", 122, -1 },
    { "map_F2", u"F2", 120, -1 },
    { "map_F3", u"F3", 99, -1 },
    { "map_F4", u"F4", 118, -1 },
    { "map_F5", u"F5", 96, -1 },
    { "map_F6", u"F6", 97, -1 },
    { "map_F7", u"F7", 98, -1 },
    { "map_F8", u"F8", 100, -1 },
    { "map_F9", u"F9", 101, -1 },
    { "map_F10", u"F10", 109, -1 },
    { "map_F11", u"F11", 103, -1 },
    { "map_F12", u"F12", 111, -1 },
    { "map_F13", u"F13", 105, -1 },
    { "map_F14", u"F14", 107, -1 },
    { "map_F15", u"F15", 113, -1 },
    { "map_F16", u"F16", 106, -1 },
    { "map_F17", u"F17", 64, -1 },
    { "map_F18", u"F18", 79, -1 },
    { "map_F19", u"F19", 80, -1 },
    { "map_F20", u"F20", 90, -1 },
};

// Keys whose label moves with the layout: other layouts, then JIS.
struct LayoutKey {
    const char* mapName;
    const char16_t* other;
    const char16_t* jis;
};

// Every name here has an empty display in kKeys, so Chr2Map never finds these keys.
constexpr LayoutKey kLayoutKeys[] = {
    { "map_LeftBracket", u"[", u"@" },
    { "map_RightBracket", u"]", u"[" },
    { "map_Backslash", u"\\", u"]" },
    { "map_Quote", u"'", u":" },
};

// Lookups ignore letter case the way QString::compare(…, Qt::CaseInsensitive) does.
QString foldKey(const QString& text)
{
    return text.toCaseFolded();
}

// Three lookups over the static arrays. They hold pointers into kKeys and kLayoutKeys, which live
// for the whole program.
struct Tables {
    QHash<QString, const KeyEntry*> byMapName;
    QHash<QString, const KeyEntry*> byDisplay;
    QHash<QString, const LayoutKey*> layoutByMapName;

    Tables()
    {
        // Empty labels stay out of byDisplay, so a character lookup can never land on a
        // layout-dependent key.
        for (const KeyEntry& key : kKeys) {
            byMapName.insert(foldKey(QString::fromLatin1(key.mapName)), &key);
            const QString display = QString::fromUtf16(key.display);
            if (!display.isEmpty())
                byDisplay.insert(foldKey(display), &key);
        }
        for (const LayoutKey& key : kLayoutKeys)
            layoutByMapName.insert(foldKey(QString::fromLatin1(key.mapName)), &key);
    }
};

const Tables& tables()
{
    // A function-local static gives one instance, built on first use and shared by every lookup.
    static const Tables t;
    return t;
}

} // namespace

QString Chr2Map(const QString& character)
{
    if (character.isEmpty())
        return {};
    // For example, "a" folds like "A" and gives "map_A"; an unknown character gives an empty
    // string.
    const KeyEntry* key = tables().byDisplay.value(foldKey(character));
    return key ? QString::fromLatin1(key->mapName) : QString();
}

QString Map2Chr(const QString& mapName)
{
    if (mapName.isEmpty())
        return {};
    const QString folded = foldKey(mapName);
    // Only the few keys whose label depends on the layout ask for it: under X11 each asking is a round trip
    // to the X server, and a list of thousands of shortcuts shows each one's key.
    if (const LayoutKey* layoutKey = tables().layoutByMapName.value(folded))
        return QString::fromUtf16(IsJISKeyboard() ? layoutKey->jis : layoutKey->other);
    // Layout keys are caught first; the rest return their fixed label, e.g. "map_f5" gives "F5",
    // and an unknown name gives an empty string.
    const KeyEntry* key = tables().byMapName.value(folded);
    return key ? QString::fromUtf16(key->display) : QString();
}

bool IsJISKeyboard()
{
    return Platform::keyboardInput().isJISKeyboard();
}

// Returns nothing for an empty or unknown map name, and activate skips such entries.
std::optional<KeyCodes> HotkeyCodes(const QString& mapName)
{
    if (mapName.isEmpty())
        return std::nullopt;
    const KeyEntry* key = tables().byMapName.value(foldKey(mapName));
    if (!key)
        return std::nullopt;
    KeyCodes codes;
    codes.first = key->first;
    // A negative second code means no twin, so second stays empty; "map_5" gives 87 and 23, and
    // "map_A" gives 0 alone.
    if (key->second >= 0)
        codes.second = key->second;
    return codes;
}

QString ModifierPart(const QString& hotkey)
{
    // The text before the first comma, or the whole hotkey when it has no comma.
    return hotkey.section(QLatin1Char(','), 0, 0);
}

QString MapNamePart(const QString& hotkey)
{
    // The text between the first and second commas; it is empty when there is no comma, and
    // HotkeyCodes then rejects it.
    return hotkey.section(QLatin1Char(','), 1, 1);
}

int ModifierMask(const QString& hotkey)
{
    const QString modifiers = ModifierPart(hotkey);
    int mask = 0;
    // Each symbol is searched for anywhere in the modifier part, so their order does not matter
    // and a repeated symbol sets its bit once.
    if (modifiers.contains(kControlSymbol))
        mask |= kControlKeyMask;
    if (modifiers.contains(kOptionSymbol))
        mask |= kOptionKeyMask;
    if (modifiers.contains(kShiftSymbol))
        mask |= kShiftKeyMask;
    if (modifiers.contains(kCmdSymbol))
        mask |= kCmdKeyMask;
    return mask;
}

QString HotkeyDisplayText(const QString& hotkey)
{
    // The modifier symbols are shown as stored, followed by the key's label; with an unknown map
    // name only the modifiers remain.
    return ModifierPart(hotkey) + Map2Chr(MapNamePart(hotkey));
}

} // namespace Mapping
