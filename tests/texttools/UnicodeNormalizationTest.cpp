/*
 * Tests for the normalisation and regular-expression helpers in UnicodeNormalization. NFC_Safety
 * is checked against plain NFC: the safe form composes decomposed sequences but keeps each
 * character that plain NFC would swap for another, and the next test shows plain NFC swapping
 * exactly those. isCompositionExcluded is checked over every code point against Qt's own NFC. The
 * match tests cover line anchors, case, code-point start offsets and the empty string that comes
 * back on failure. The last test routes the message box through a capturing presenter to see the
 * text shown for a bad pattern.
 */
#include "texttools/UnicodeNormalization.h"

#include "common/MsgBox.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace UnicodeNormalization;

namespace {

// Builds a QString from code points; anything above U+FFFF becomes a surrogate pair.
QString u(std::u32string_view codePoints)
{
    return QString::fromUcs4(codePoints.data(), qsizetype(codePoints.size()));
}

// One table row: a label printed on failure, the input code points, and the code points expected
// from NFC_Safety.
struct SafetyCase {
    const char* name;
    std::u32string_view input;
    std::u32string_view expected;
};

} // namespace

TEST(UnicodeNormalization, NfcSafetyComposesAndKeepsExcludedCharacters)
{
    const SafetyCase cases[] = {
        { "empty", U"", U"" },
        { "decomposed A acute", U"A\u0301", U"\u00C1" },
        { "Ohm sign", U"\u2126", U"\u2126" },
        { "Angstrom sign", U"\u212B", U"\u212B" },
        { "alpha with oxia", U"\u1F71", U"\u1F71" },
        { "CJK compatibility ideograph", U"\uF900", U"\uF900" },
        { "supplementary compatibility ideograph", U"\U0002F800", U"\U0002F800" },
        { "non-starter decomposition", U"\u0344", U"\u0344" },
        { "a with excluded grave tone", U"a\u0340", U"a\u0340" },
        // A mark right after an excluded character must not compose with anything standing in for it.
        { "mark after Ohm sign", U"\u2126\u0301", U"\u2126\u0301" },
        { "mark after supplementary ideograph", U"\U0002F800\u0301", U"\U0002F800\u0301" },
        { "repeated excluded characters", U"\u2126e\u0301\u2126\u212B\u2126",
          U"\u2126\u00E9\u2126\u212B\u2126" },
        { "letters around excluded ones", U"A\u030A\u212Bo\u0308\uF900u\u0308",
          U"\u00C5\u212B\u00F6\uF900\u00FC" },
        { "kana with voiced mark", U"\u304B\u3099", U"\u304C" },
        { "uncomposable kana", U"\u3042\u3099", U"\u3042\u3099" },
        { "ASCII words and white space", U"ab_1 \t\r\nZ9", U"ab_1 \t\r\nZ9" },
    };
    // The name is printed with each failure so the failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(NFC_Safety(u(c.input)), u(c.expected)) << c.name;
}

// The same inputs that NFC_Safety keeps are replaced or recomposed here, and an empty string stays
// empty.
TEST(UnicodeNormalization, PlainNfcReplacesWhatTheSafeOneKeeps)
{
    EXPECT_EQ(NFC(u(U"\u2126")), u(U"\u03A9"));
    EXPECT_EQ(NFC(u(U"\u212B")), u(U"\u00C5"));
    EXPECT_EQ(NFC(u(U"\u1F71")), u(U"\u03AC"));
    EXPECT_EQ(NFC(u(U"\uF900")), u(U"\u8C48"));
    EXPECT_EQ(NFC(u(U"\u0344")), u(U"\u0308\u0301"));
    EXPECT_EQ(NFC(u(U"a\u0340")), u(U"\u00E0"));
    EXPECT_EQ(NFC(QString()), QString());
}

TEST(UnicodeNormalization, FormByName)
{
    const QString text = u(U"\u00C5\uFB01");
    // Form names are matched without regard to case.
    EXPECT_EQ(Form("nfc", text), Form("NFC", text));
    EXPECT_EQ(Form("NFD", text), u(U"A\u030A\uFB01"));
    EXPECT_EQ(Form("nfkd", text), u(U"A\u030Afi"));
    EXPECT_EQ(Form("NFKC", text), u(U"\u00C5fi"));
    // An unknown form name gives an empty string.
    EXPECT_EQ(Form("NFX", text), QString());
    EXPECT_EQ(Form("NFC", QString()), QString());
    // Words and white space need no normalising, whatever the name.
    EXPECT_EQ(Form("bogus", "word_1 two\n"), "word_1 two\n");
}

TEST(UnicodeNormalization, ExclusionClassIsFullCompositionExclusionWithWholeIdeographBlocks)
{
    int members = 0;
    // Surrogate code points are skipped because a lone surrogate is not a character that can be
    // normalised on its own.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const bool excluded = isCompositionExcluded(c);
        members += excluded;
        const QString one = QString::fromUcs4(&c, 1);
        // A single character that NFC changes is exactly one that never comes out of a composition.
        if (one.normalized(QString::NormalizationForm_C) != one) {
            EXPECT_TRUE(excluded) << std::hex << uint(c);
        } else if (excluded) {
            // Every other excluded character must lie in one of the two compatibility-ideograph
            // ranges tested here.
            EXPECT_TRUE((c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F))
                << std::hex << uint(c);
        }
    }
    // The total count pins the class, so any character added to or removed from it makes this test
    // fail.
    EXPECT_EQ(members, 1174);
}

TEST(UnicodeNormalization, MatchHelpers)
{
    // In MachStr, ^ and $ match at line breaks, so "^b$" finds the second line.
    EXPECT_EQ(MachStr("a\nb", "^b$", 0, true), "b");
    EXPECT_FALSE(Mach_TreatAsOneLIne("a\nb", "^b$", 0, true));
    // Mach_TreatAsOneLIne treats the whole text as one line, so the newline has to be matched with
    // \s.
    EXPECT_TRUE(Mach_TreatAsOneLIne("a\nb", "^a\\sb$", 0, true));
    // The same pattern with the flag set gives no match and with it cleared gives "B", so the flag
    // decides whether case counts.
    EXPECT_EQ(MachStr("aB", "b", 0, true), QString());
    EXPECT_EQ(MachStr("aB", "b", 0, false), "B");
    // The start counts code points.
    EXPECT_EQ(MachStr(u(U"\U0001D11Exy"), ".", 1, true), "x");
    EXPECT_EQ(MachStr(QString(), "a", 0, true), QString());
    EXPECT_EQ(MachStr("a", "(", 0, true), QString());
    // The UUID is upper-case hex in 8-4-4-4-12 groups, and each call returns a new one.
    EXPECT_TRUE(GetUUID().contains(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")));
    EXPECT_NE(GetUUID(), GetUUID());
}

TEST(UnicodeNormalization, BadPatternIsShownInAMessageBox)
{
    QStringList shown;
    // The capturing presenter records the text in place of showing a box, and the previous
    // presenter is kept so it can be put back.
    const MsgBoxPresenter previous = setMsgBoxPresenter([&](const QString& text) { shown << text; });
    EXPECT_FALSE(Mach_TreatAsOneLIne("abc", "(", 0, true));
    // The presenter is restored before the assertions, so a failing ASSERT cannot leave the
    // capturing one installed.
    setMsgBoxPresenter(previous);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("RegEx error: \n")) << shown[0].toStdString();
    EXPECT_GT(shown[0].size(), QString("RegEx error: \n").size());
}
