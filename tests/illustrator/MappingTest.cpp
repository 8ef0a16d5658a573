/*
 * Tests the Mapping helpers, which convert between typed characters, map names that start with
 * "map_", display characters, key code pairs and hotkey strings made of modifier symbols, a comma
 * and a map name. The fixture is used only for its keyboard recorder, whose JIS flag decides how
 * the layout-dependent keys are shown. The tests check case-insensitivity, the empty answers for
 * unknown text, round trips on fixed keys, the key-code table, hotkey-string parsing and the
 * layout being read again at each call.
 */
#include "illustrator/Mapping.h"

#include "LinkFixture.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using MappingTest = linktest::LinkFixture;

TEST_F(MappingTest, Chr2MapKnowsFixedCharactersIgnoringCase)
{
    // Chr2Map ignores the case of its input but answers the name in its canonical case.
    // Layout-dependent labels and any text that is not a key label answer empty, including an
    // existing map name and F21, which lies past F20.
    const QList<QPair<QString, QString>> cases = {
        { "V", "map_V" },
        { "v", "map_V" },
        { "F11", "map_F11" },
        { "f11", "map_F11" },
        { "0", "map_0" },
        { "*", "map_PadMultiply" },
        { "+", "map_PadPlus" },
        { "_", "map_JIS_Underscore" },
        { "\u00A5", "map_JIS_Yen" },
        { "\u232B", "map_Delete" },
        { ",", "map_Comma" },
        { "`", "map_Grave" },
        // Layout-dependent labels and unknown texts have no map name.
        { "[", "" },
        { "]", "" },
        { "\\", "" },
        { "'", "" },
        { "@", "" },
        { ":", "" },
        { "", "" },
        { "F21", "" },
        { "map_V", "" },
    };
    // Streaming the character into the assertion names the failing case in the output.
    for (const auto& [character, mapName] : cases)
        EXPECT_EQ(Mapping::Chr2Map(character), mapName) << qPrintable(character);
}

TEST_F(MappingTest, Map2ChrGivesDisplayCharacters)
{
    // The "map_" prefix is accepted in any case ("MAP_F20"). A bare prefix or text without the
    // prefix gives an empty answer.
    const QList<QPair<QString, QString>> cases = {
        { "map_a", "A" },
        { "MAP_F20", "F20" },
        { "map_Space", "\u2423" },
        { "map_PadEnter", "\u2324" },
        { "map_Escape", "\u238B" },
        { "map_9", "9" },
        // Not a map name.
        { "F11", "" },
        { "", "" },
        { "map_", "" },
    };
    for (const auto& [mapName, character] : cases)
        EXPECT_EQ(Mapping::Map2Chr(mapName), character) << qPrintable(mapName);
}

// Only fixed keys are listed: the round trip would not hold for layout-dependent keys, whose
// character changes with the keyboard.
TEST_F(MappingTest, Chr2MapInvertsMap2ChrOnFixedKeys)
{
    const QStringList names = { "map_0",
                                "map_5",
                                "map_A",
                                "map_Z",
                                "map_Equal",
                                "map_Slash",
                                "map_Minus",
                                "map_Period",
                                "map_Comma",
                                "map_Semicolon",
                                "map_Grave",
                                "map_Return",
                                "map_Tab",
                                "map_Space",
                                "map_Delete",
                                "map_Escape",
                                "map_ForwardDelete",
                                "map_Home",
                                "map_End",
                                "map_PageUp",
                                "map_PageDown",
                                "map_UpArrow",
                                "map_DownArrow",
                                "map_LeftArrow",
                                "map_RightArrow",
                                "map_PadClear",
                                "map_PadMultiply",
                                "map_PadPlus",
                                "map_PadEnter",
                                "map_JIS_Yen",
                                "map_JIS_Underscore",
                                "map_F1",
                                "map_F20" };
    for (const QString& name : names) {
        EXPECT_EQ(Mapping::Chr2Map(Mapping::Map2Chr(name)), name);
    }
}

// second is empty for keys that have one code and holds a second code for the digits and several
// punctuation keys. The names are matched without regard to case.
TEST_F(MappingTest, HotkeyCodeTable)
{
    struct Case {
        QString mapName;
        int first;
        std::optional<int> second;
    };
    const QList<Case> cases = {
        { "map_A", 0, std::nullopt },
        { "map_a", 0, std::nullopt },
        { "map_V", 9, std::nullopt },
        { "map_F11", 103, std::nullopt },
        { "map_F5", 96, std::nullopt },
        { "map_Delete", 51, std::nullopt },
        { "map_PadPlus", 69, std::nullopt },
        { "map_PadClear", 71, std::nullopt },
        { "map_JIS_Yen", 93, std::nullopt },
        { "map_JIS_Underscore", 94, std::nullopt },
        { "map_Quote", 39, std::nullopt },
        { "map_RightBracket", 30, std::nullopt },
        { "map_0", 82, 29 },
        { "map_1", 83, 18 },
        { "map_8", 91, 28 },
        { "map_9", 92, 25 },
        { "map_Equal", 24, 81 },
        { "map_Slash", 44, 75 },
        { "map_Minus", 27, 78 },
        { "map_Period", 47, 65 },
        { "map_Comma", 43, 95 },
    };
    for (const Case& c : cases) {
        const std::optional<Mapping::KeyCodes> codes = Mapping::HotkeyCodes(c.mapName);
        ASSERT_TRUE(codes.has_value()) << qPrintable(c.mapName);
        EXPECT_EQ(codes->first, c.first) << qPrintable(c.mapName);
        EXPECT_EQ(codes->second, c.second) << qPrintable(c.mapName);
    }
    // No codes come back for an empty name, a plain character, a name past F20 or a letter without
    // the prefix.
    for (const QString& unknown :
         { QString(), QStringLiteral(","), QStringLiteral("map_F21"), QStringLiteral("A") })
        EXPECT_FALSE(Mapping::HotkeyCodes(unknown).has_value()) << qPrintable(unknown);
}

TEST_F(MappingTest, HotkeyStrings)
{
    struct Case {
        QString hotkey;
        QString modifiers;
        QString mapName;
        int mask;
        QString display;
    };
    // The symbols are taken from Mapping itself, so the cases hold whatever characters those
    // constants are.
    const QString opt = Mapping::kOptionSymbol, cmd = Mapping::kCmdSymbol, ctl = Mapping::kControlSymbol,
                  sft = Mapping::kShiftSymbol;
    // Worked case: opt+cmd+",map_F11" splits at the comma into modifiers opt+cmd and name map_F11.
    // Its mask is 2048 + 256 = 2304, and it is displayed as the two symbols followed by "F11".
    const QList<Case> cases = {
        { opt + cmd + ",map_F11", opt + cmd, "map_F11", 2048 + 256, opt + cmd + "F11" },
        { opt + ",map_V", opt, "map_V", 2048, opt + "V" },
        { ctl + opt + sft + cmd + ",map_Space", ctl + opt + sft + cmd, "map_Space", 4096 + 2048 + 512 + 256,
          ctl + opt + sft + cmd + "\u2423" },
        { ",map_Escape", "", "map_Escape", 0, "\u238B" },
        { "", "", "", 0, "" },
        { ",", "", "", 0, "" },
        { opt + cmd + ",", opt + cmd, "", 2048 + 256, opt + cmd },
        // A repeated symbol adds nothing more; other characters add nothing.
        { cmd + cmd + "x,map_A", cmd + cmd + "x", "map_A", 256, cmd + cmd + "xA" },
        // The map name ends at a second comma.
        { cmd + ",map_A,junk", cmd, "map_A", 256, cmd + "A" },
        // An unknown map name contributes nothing to the display text.
        { cmd + ",map_Nope", cmd, "map_Nope", 256, cmd },
    };
    // All four parsers get the same string, so each case also checks that they agree on where the
    // modifiers end.
    for (const Case& c : cases) {
        EXPECT_EQ(Mapping::ModifierPart(c.hotkey), c.modifiers) << qPrintable(c.hotkey);
        EXPECT_EQ(Mapping::MapNamePart(c.hotkey), c.mapName) << qPrintable(c.hotkey);
        EXPECT_EQ(Mapping::ModifierMask(c.hotkey), c.mask) << qPrintable(c.hotkey);
        EXPECT_EQ(Mapping::HotkeyDisplayText(c.hotkey), c.display) << qPrintable(c.hotkey);
    }
}

// The keyboard recorder is switched between calls, so these results only pass if Mapping asks the
// keyboard at each call and does not cache the layout.
TEST_F(MappingTest, LayoutDependentKeysFollowTheKeyboardAtEachCall)
{
    const QStringList names = { "map_LeftBracket", "map_RightBracket", "map_Backslash", "map_Quote" };
    keyboard->jis = true;
    EXPECT_TRUE(Mapping::IsJISKeyboard());
    QStringList shown;
    for (const QString& name : names)
        shown << Mapping::Map2Chr(name);
    // On a JIS layout the four names show these labels, in the order of names.
    EXPECT_EQ(shown, (QStringList { "@", "[", "]", ":" }));

    keyboard->jis = false;
    EXPECT_FALSE(Mapping::IsJISKeyboard());
    shown.clear();
    for (const QString& name : names)
        shown << Mapping::Map2Chr(name);
    EXPECT_EQ(shown, (QStringList { "[", "]", "\\", "'" }));
    // Layout-dependent names also accept the prefix and the name in any case.
    EXPECT_EQ(Mapping::Map2Chr("MAP_QUOTE"), "'");
}

} // namespace
