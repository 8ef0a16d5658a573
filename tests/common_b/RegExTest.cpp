/*
 * Tests the RegExMBS functions, including their special values for empty, bad and unmatched input.
 * It also tests RegExFramework::Replace, which changes one match and reports lone anchors and bad
 * patterns through the message box. ShownMessages swaps in a presenter that records each text, so
 * no dialog opens and the test can read what would have been shown. Offsets are checked on texts
 * with combining marks and with characters beyond the Basic Multilingual Plane.
 */
#include "common/MsgBox.h"
#include "common/RegExFramework.h"
#include "common/RegExMBSGeneral.h"
#include "support/FakePlatform.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace RegExMBSGeneral;

namespace {

// A precomposed e with acute, which is a letter and not a mark.
const QString eAcute = QString(QChar(0x00E9));
// A combining acute, which is a \p{M} mark taking two bytes in UTF-8.
const QString combiningAcute = QString(QChar(0x0301));

TEST(RegExMBSGeneral, SpecialResultsSideBySide)
{
    const struct {
        const char* what;
        QString text;
        QString pattern;
        bool match;
        QString replaced;
        qint64 startB;
        qint64 strLen;
    } cases[] = {
        { "empty text", "", "a", false, "", -2, -1 },
        { "empty pattern", "abc", "", false, "", -2, -1 },
        { "bad pattern", "abc", "(", false, "abc", -2, -2 },
        { "no match", "abc", "x", false, "abc", -1, -1 },
        { "match", "abc", "b", true, "a-c", 1, 1 },
    };
    // An empty text or pattern gives -2 for both offsets and an empty replace result. A bad
    // pattern also gives -2 but leaves the text as it was. No match gives -1. The "b" in "abc"
    // starts at byte 1 and is one long.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RegExMBS_Match(c.text, c.pattern, false), c.match);
        EXPECT_EQ(RegExMBS_ReplaceAll(c.text, c.pattern, "-", false), c.replaced);
        EXPECT_EQ(RegExMBS_MatchStartPointB(c.text, c.pattern, 0, false), c.startB);
        EXPECT_EQ(RegExMBS_MatchStrLen(c.text, c.pattern, 0, false), c.strLen);
    }
}

TEST(RegExMBSGeneral, ReplaceAllTakesBackslashGroupReferences)
{
    EXPECT_EQ(RegExMBS_ReplaceAll("F-5", "F-(\\d)", "F\\1", false), "F5");
    EXPECT_EQ(RegExMBS_ReplaceAll("ab cd", "(\\w)(\\w)", "\\2\\1", false), "ba dc");
    // Group 2 took no part in the match and becomes nothing, and \0 is the whole match. The "b"
    // does not match, so it stays.
    EXPECT_EQ(RegExMBS_ReplaceAll("ab", "(a)|(x)", "[\\2]\\0", false), "[]ab");
    // A doubled backslash gives one literal backslash, so "\1" and "$1" both come through as plain
    // text.
    EXPECT_EQ(RegExMBS_ReplaceAll("a", "a", "\\\\1 $1", false), "\\1 $1");
    EXPECT_EQ(RegExMBS_ReplaceAll("aaa", "a", "b", false), "bbb");
    // With the last argument true, the capital A's are replaced as well.
    EXPECT_EQ(RegExMBS_ReplaceAll("AbA", "a", "x", true), "xbx");
}

TEST(RegExMBSGeneral, ShorthandClassesStayAscii)
{
    EXPECT_EQ(RegExMBS_ReplaceAll("run.me.jsx", "\\.\\w+$", "", false), "run.me");
    const QString greek = "file." + QString::fromUtf8("αβγ");
    // \w does not match Greek letters, so there is no match and the name is unchanged.
    EXPECT_EQ(RegExMBS_ReplaceAll(greek, "\\.\\w+$", "", false), greek);
    EXPECT_FALSE(RegExMBS_Match(eAcute, "\\w", false));
    // A digit outside ASCII is not a \d.
    EXPECT_FALSE(RegExMBS_Match(QString::fromUtf8("٣"), "\\d", false));
    EXPECT_TRUE(RegExMBS_Match(eAcute, "\\W", false));
}

TEST(RegExMBSGeneral, MultilineWithAnyNewline)
{
    // LF, CR and CR LF each end a line, so ^ and $ match next to the break.
    for (const char* lineEnd : { "\n", "\r", "\r\n" }) {
        SCOPED_TRACE(lineEnd);
        const QString text = QString("first") + lineEnd + "F12 x";
        EXPECT_TRUE(RegExMBS_Match(text, "^F\\d+", false));
        EXPECT_TRUE(RegExMBS_Match(text, "first$", false));
    }
    // Unicode line ends beyond CR and LF end a line too.
    for (char16_t end : { u'\x0085', u'\x2028', u'\x2029', u'\x000B', u'\x000C' }) {
        const QString text = QString("first") + QChar(end) + "F12";
        EXPECT_TRUE(RegExMBS_Match(text, "^F\\d+$", false)) << int(end);
    }
    // Lines of a CR LF text keep their CR out of the match.
    EXPECT_EQ(RegExMBS_ReplaceAll("a\r\nb", "$", ";", false), "a;\r\nb;");
}

TEST(RegExMBSGeneral, OffsetsInBytesAndCodePoints)
{
    const QString text = "a" + eAcute + combiningAcute;
    EXPECT_TRUE(RegExMBS_Match("e" + combiningAcute, "\\p{M}", false));
    EXPECT_FALSE(RegExMBS_Match(eAcute, "\\p{M}", false));
    // This start is in UTF-8 bytes: "a" takes 1 byte and the precomposed letter 2, so the mark
    // starts at byte 3. Its length, 1, counts characters.
    EXPECT_EQ(RegExMBS_MatchStartPointB(text, "\\p{M}", 0, false), 3);
    EXPECT_EQ(RegExMBS_MatchStrLen(text, "\\p{M}", 0, false), 1);
    // Byte 4 lies inside the mark, which takes bytes 3 and 4, so the search finds nothing and
    // gives -1.
    EXPECT_EQ(RegExMBS_MatchStartPointB(text, "\\p{M}", 4, false), -1);

    // A character beyond the Basic Multilingual Plane is one character, four bytes, two UTF-16 units.
    const QString smile = QString::fromUcs4(U"\U0001F600x\U0001F600\u0301", 4);
    // The emoji takes bytes 0 to 3, so x starts at byte 4.
    EXPECT_EQ(RegExMBS_MatchStartPointB(smile, "x", 0, false), 4);
    // A byte start of 5 is where the second emoji begins, taking bytes 5 to 8, so the mark follows
    // at byte 9.
    EXPECT_EQ(RegExMBS_MatchStartPointB(smile, "\\p{M}", 5, false), 9);
    // The length counts code points: emoji, x, emoji makes 3, where UTF-16 units would make 5.
    EXPECT_EQ(RegExMBS_MatchStrLen(smile, ".x.", 0, false), 3);
    // Here the start counts code points: from 1 the second emoji, at code point 2, is found. From
    // 3 only the mark is left, hence the -1 below.
    EXPECT_EQ(RegExMBS_MatchStrLen(smile, "\\p{So}", 1, false), 1);
    EXPECT_EQ(RegExMBS_MatchStrLen(smile, "\\p{So}", 3, false), -1);
    EXPECT_EQ(RegExMBS_MatchStartPointB(smile, "x", 100, false), -1);
}

// Replaces the message box for one test and keeps what it was asked to show.
class ShownMessages
{
public:
    // setMsgBoxPresenter returns the presenter it replaces, which is kept so the destructor can
    // put it back.
    ShownMessages()
        : previous(setMsgBoxPresenter([this](const QString& text) { texts << text; }))
    {
    }
    ~ShownMessages() { setMsgBoxPresenter(previous); }
    QStringList texts;

private:
    MsgBoxPresenter previous;
};

TEST(RegExFramework, ReplacesOnlyTheFirstMatchFromTheStart)
{
    kelbotest::installFakePlatform();
    ShownMessages shown;
    // Only the first "a" is replaced.
    EXPECT_EQ(RegExFramework::Replace("aaa", "a", "b", 0, true), "baa");
    EXPECT_EQ(RegExFramework::Replace("{a}", "^{", "", 0, true), "a}");
    EXPECT_EQ(RegExFramework::Replace("[1,2]", "^{", "", 0, true), "[1,2]");
    EXPECT_EQ(RegExFramework::Replace("\"x\"", "^\"(.*)\"$", "<\\1>", 0, true), "<x>");
    // With true the match keeps case, so only the lowercase "a" changes; with false the capital A
    // is the first match.
    EXPECT_EQ(RegExFramework::Replace("Aa", "a", "b", 0, true), "Ab");
    EXPECT_EQ(RegExFramework::Replace("Aa", "a", "b", 0, false), "ba");
    const QString smile = QString::fromUcs4(U"\U0001F600aa", 3);
    // The start counts code points, so 2 lands on the second "a". Counting UTF-16 units, 2 would
    // land on the first "a".
    EXPECT_EQ(RegExFramework::Replace(smile, "a", "b", 2, true), QString::fromUcs4(U"\U0001F600ab", 3));
    EXPECT_EQ(RegExFramework::Replace("", "a", "b", 0, true), "");
    // An empty text or an empty pattern returns the text unchanged and shows nothing, as the last
    // check confirms.
    EXPECT_EQ(RegExFramework::Replace("abc", "", "b", 0, true), "abc");
    EXPECT_TRUE(shown.texts.isEmpty());
}

TEST(RegExFramework, LoneAnchorsAndBadPatternsAreShown)
{
    kelbotest::installFakePlatform();
    ShownMessages shown;
    // Each anchor used alone matches only a position. The text comes back unchanged, and exactly
    // one alert is shown.
    for (const char* anchor : { "^", "$", "\\b", "\\B" }) {
        shown.texts.clear();
        EXPECT_EQ(RegExFramework::Replace("abc", anchor, "x", 0, true), "abc") << anchor;
        EXPECT_EQ(shown.texts, QStringList { "Metacharacters ^ $ \\b cannot be used alone." }) << anchor;
    }
    // The alert is a localized text of its own.
    EXPECT_NE(RegExFramework::kAlert_Metacharacters("ja"), RegExFramework::kAlert_Metacharacters("en"));

    shown.texts.clear();
    // Unlike a lone anchor, a bad pattern gives an empty string. The message carries details after
    // the "RegEx error: " heading, which the size check requires.
    EXPECT_EQ(RegExFramework::Replace("abc", "(", "x", 0, true), "");
    ASSERT_EQ(shown.texts.size(), 1);
    EXPECT_TRUE(shown.texts[0].startsWith("RegEx error: \n")) << shown.texts[0].toStdString();
    EXPECT_GT(shown.texts[0].size(), QString("RegEx error: \n").size());
}

} // namespace
