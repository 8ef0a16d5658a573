// Hotkey strings and key names holding any text (they come back from "Shortcut.setting"): splitting never
// fails and gives back pieces of the string, the modifier mask has exactly the bits of the symbols found,
// every map name has key codes and a display character in both layouts, and a display character and its
// map name lead back to each other. Only the four layout-dependent keys change with the layout.
#include "FuzzPorts.h"
#include "illustrator/Mapping.h"
#include "platform/Platform.h"

#include <QSet>
#include <cstdio>
#include <cstdlib>

namespace {

// Non-owning pointer to the keyboard that Platform owns after LLVMFuzzerInitialize; mapInLayout
// flips its jis flag to pick the layout before each lookup.
fuzzports::KeyboardInput* g_keyboard = nullptr;

// Printing the input as UTF-8 and aborting makes the fuzzer keep the input, with the broken rule
// named on standard error.
[[noreturn]] void fail(const char* what, const QString& input)
{
    std::fprintf(stderr, "fuzz_hotkey_string: %s (input \"%s\")\n", what, input.toUtf8().constData());
    std::abort();
}

// Entries are lower case and are matched against toCaseFolded() names, so "MAP_Quote" counts as a
// layout key too.
const QSet<QString> kLayoutKeys = { QStringLiteral("map_leftbracket"), QStringLiteral("map_rightbracket"),
                                    QStringLiteral("map_backslash"), QStringLiteral("map_quote") };

// The flag stays set after the call, so any later lookup that depends on the layout sets it again
// itself.
QString mapInLayout(const QString& mapName, bool jis)
{
    g_keyboard->jis = jis;
    return Mapping::Map2Chr(mapName);
}

void checkSplit(const QString& hotkey)
{
    const QString modifiers = Mapping::ModifierPart(hotkey);
    const QString mapName = Mapping::MapNamePart(hotkey);
    if (modifiers.contains(QLatin1Char(',')) || mapName.contains(QLatin1Char(',')))
        fail("a part holds a comma", hotkey);
    const qsizetype comma = hotkey.indexOf(QLatin1Char(','));
    if (comma < 0) {
        // With no comma at all, the whole text is the modifier part and the map name is empty.
        if (modifiers != hotkey || !mapName.isEmpty())
            fail("without a comma the whole text is not the modifier part", hotkey);
    } else {
        if (modifiers != hotkey.left(comma))
            fail("the modifier part is not the text before the first comma", hotkey);
        const QString rest = hotkey.mid(comma + 1);
        // The map name must be a prefix of the text after the first comma and end there or at a
        // comma: for "a,map_b,c", rest "map_b,c" holds "map_b" followed by ','.
        if (!rest.startsWith(mapName) || (rest.size() > mapName.size() && rest.at(mapName.size()) != ','))
            fail("the map name is not the text up to the second comma", hotkey);
    }

    const int mask = Mapping::ModifierMask(hotkey);
    const struct {
        QString symbol;
        int bit;
    } modifierBits[] = { { Mapping::kControlSymbol, Mapping::kControlKeyMask },
                         { Mapping::kOptionSymbol, Mapping::kOptionKeyMask },
                         { Mapping::kShiftSymbol, Mapping::kShiftKeyMask },
                         { Mapping::kCmdSymbol, Mapping::kCmdKeyMask } };
    // The mask is built from presence alone, so order and repeats don't matter: a modifier part
    // holding the shift symbol twice still expects only the shift bit.
    int expected = 0;
    for (const auto& m : modifierBits)
        if (modifiers.contains(m.symbol))
            expected |= m.bit;
    if (mask != expected)
        fail("the modifier mask is not the bits of the symbols in the modifier part", hotkey);

    // Pins the plain layout so the display text doesn't depend on whichever layout an earlier
    // check left set.
    g_keyboard->jis = false;
    const QString display = Mapping::HotkeyDisplayText(hotkey);
    // At most three characters may follow the modifiers, the longest key label allowed.
    if (!display.startsWith(modifiers) || display.size() - modifiers.size() > 3)
        fail("the display text is not the modifiers and one short key label", hotkey);
    // A comma may show only when the key itself is displayed as ",".
    if (display.contains(QLatin1Char(',')) && Mapping::Map2Chr(mapName) != QLatin1String(","))
        fail("a comma shows in the display text", hotkey);
}

void checkMapName(const QString& mapName)
{
    const QString plain = mapInLayout(mapName, false);
    const QString jis = mapInLayout(mapName, true);
    const std::optional<Mapping::KeyCodes> codes = Mapping::HotkeyCodes(mapName);
    // Display characters in both layouts and the key codes must all be present or all absent for
    // the same name.
    if (plain.isEmpty() != jis.isEmpty() || plain.isEmpty() != !codes)
        fail("a map name lacks a display character or key codes in one layout", mapName);
    if (plain != jis && !kLayoutKeys.contains(mapName.toCaseFolded()))
        fail("a key that is not layout-dependent changes with the layout", mapName);
    if (!codes)
        return;
    if (!mapName.startsWith(QLatin1String("map_"), Qt::CaseInsensitive))
        fail("a text without the map_ prefix is a key", mapName);
    // Codes must fit 0 to 127, and an optional second code must differ from the first.
    if (codes->first < 0 || codes->first > 127
        || (codes->second && (*codes->second < 0 || *codes->second > 127))
        || (codes->second && *codes->second == codes->first))
        fail("a key code is out of range or twice the same", mapName);

    // Both layouts' labels are mapped back; layout keys must give no name, the rest their own name
    // in any case.
    for (const QString& label : { plain, jis }) {
        const QString back = Mapping::Chr2Map(label);
        if (kLayoutKeys.contains(mapName.toCaseFolded())) {
            // "[" and "]" name no fixed key; the JIS labels "@" and ":" neither.
            if (!back.isEmpty())
                fail("a layout-dependent label leads to a map name", mapName);
        } else if (back.compare(mapName, Qt::CaseInsensitive) != 0) {
            fail("the display character does not lead back to its map name", mapName);
        }
    }
}

// Runs the other way from checkMapName: a character's map name must display that same character,
// compared without case, in both layouts.
void checkCharacter(const QString& character)
{
    const QString mapName = Mapping::Chr2Map(character);
    if (mapName.isEmpty())
        return;
    if (kLayoutKeys.contains(mapName.toCaseFolded()))
        fail("a character leads to a layout-dependent key", character);
    for (const bool jis : { false, true }) {
        if (mapInLayout(mapName, jis).compare(character, Qt::CaseInsensitive) != 0)
            fail("the map name of a character does not show that character", character);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // g_keyboard is taken before the move, since keyboard is empty once Platform owns it.
    auto keyboard = std::make_unique<fuzzports::KeyboardInput>();
    g_keyboard = keyboard.get();
    Platform::install(std::move(keyboard));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Invalid UTF-8 turns into replacement characters, so every byte string gives some text to
    // check.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkSplit(text);
    checkMapName(text);
    // The map name cut from the text is checked too, so names that sit behind modifiers are
    // covered.
    checkMapName(Mapping::MapNamePart(text));
    checkCharacter(text);
    // Key names as the file stores them and as a user's edit could change their case.
    checkMapName(QStringLiteral("map_") + text);
    checkMapName(QStringLiteral("MAP_") + text.toUpper());
    return 0;
}
