/*
 * Checks small text helpers: the hex text of bytes, the code-point text of a string's first
 * character, and the file-type list. That list holds a single unknown-document type, whose name is
 * filled in only by _Initialize.
 */
#include "common/FileTypes1.h"
#include "common/Hex.h"
#include "common/forCodePoint.h"

#include <gtest/gtest.h>

namespace {

TEST(Hex, TwoUpperCaseDigitsPerByte)
{
    EXPECT_EQ(Hex::BinaryToHex(QByteArray("\x46\x61", 2)), "4661");
    EXPECT_EQ(Hex::BinaryToHex(QByteArray("\x4A\x73", 2)), "4A73");
    EXPECT_EQ(Hex::BinaryToHex(QByteArray("\x00\x0A\xFF", 3)), "000AFF");
    EXPECT_EQ(Hex::BinaryToHex(QByteArray()), "");
    // In UTF-8 the letter takes the two bytes C3 and A9, and each byte gives two digits.
    EXPECT_EQ(Hex::BinaryToHex(QString(QChar(0x00E9)).toUtf8()), "C3A9");
}

TEST(CharacterToCodepoint, AtLeastFourDigitsNeverCut)
{
    const struct {
        char32_t cp;
        const char* hex;
    } cases[] = {
        { U'A', "0041" },
        { 0x00E9, "00E9" },
        { 0x0301, "0301" },
        { 0xFFFD, "FFFD" },
        { 0x1D15E, "1D15E" },
        { 0x1F600, "1F600" },
        { 0xE0100, "E0100" },
        // Six digits: keeping only the last five would give "FFFD".
        { 0x10FFFD, "10FFFD" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(forCodePoint::CharacterToCodepoint(QString::fromUcs4(&c.cp, 1)), c.hex) << c.hex;

    EXPECT_EQ(forCodePoint::CharacterToCodepoint(QString()), "");
    // Only the first code point counts, so "e" followed by a combining mark gives 0065.
    EXPECT_EQ(forCodePoint::CharacterToCodepoint(QString("e") + QChar(0x0301)), "0065");
}

TEST(FileTypes1, OneDataTypeNamedUnknownDocument)
{
    EXPECT_EQ(FileTypes1::All(), "Unknown document");
    // Before _Initialize the type has an empty name, but All already gives the text.
    EXPECT_TRUE(FileTypes1::UnknownDocument().name.isEmpty());
    FileTypes1::_Initialize();
    EXPECT_EQ(FileTypes1::All(), "Unknown document");
    ASSERT_EQ(FileTypes1::pAllFileTypes.size(), 1);
    const FileType& type = FileTypes1::UnknownDocument();
    EXPECT_EQ(type.name, "Unknown document");
    EXPECT_EQ(type.uniformTypeIdentifier, "public.data");
    EXPECT_TRUE(type.extensions.isEmpty());
    EXPECT_TRUE(type.imported);
}

} // namespace
