/*
 * Checks AliasConvert's round trip from an item to alias bytes and back, on real files in a
 * TempTree. The fixture installs the fake platform and then replaces its alias records with
 * LinuxAliasRecords, so conversions go through the Linux record format. The last test keeps the
 * fake records instead, to make record creation fail and to redirect a record to another path.
 * Malformed or random input must resolve to a null FolderItem.
 */
#include "common/AliasConvert.h"

#include "TempTree.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxAliasRecords.h"
#include "support/FakeAliasRecords.h"
#include "support/FakePlatform.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace kelbotest;

namespace {

// Alias strings through this build's own record format, on real files.
class AliasConvertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installFakePlatform();
        // Installed after installFakePlatform, so these records replace the fake ones; the reverse
        // order would leave the fake records in use.
        Platform::install(std::make_unique<LinuxAliasRecords>());
    }
    TempTree tree;
};

} // namespace

TEST_F(AliasConvertTest, UnchangedItemGivesEqualAliasStringsThatResolveBack)
{
    // A file, a folder, a non-ASCII path with spaces, an ampersand and quotes, and a folder whose
    // name ends in .app.
    const QString items[]
        = { tree.file("a.jsx"), tree.folder("Scripts"),
            tree.file(QString::fromUtf8("スクリプト/a b & 'c'.jsx")), tree.folder("Pkg.app") };
    for (const QString& path : items) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray alias = AliasConvert::toAliasString(FolderItem(path));
        ASSERT_FALSE(alias.isEmpty());
        // The conversion is repeatable: an unchanged item gives the same bytes on a second call.
        EXPECT_EQ(AliasConvert::toAliasString(FolderItem(path)), alias);
        // Stored Base64-encoded in the settings files.
        const QByteArray stored = alias.toBase64();
        const FolderItem back = AliasConvert::toFolderitem(QByteArray::fromBase64(stored));
        EXPECT_EQ(back.NativePath(), path);
        EXPECT_TRUE(back.Exists());
    }
    // Two different items must never share a record.
    EXPECT_NE(AliasConvert::toAliasString(FolderItem(tree.file("b.jsx"))),
              AliasConvert::toAliasString(FolderItem(tree.file("a.jsx"))));
}

TEST_F(AliasConvertTest, MissingItemsGiveNoReference)
{
    // A null item and a deleted file both give empty bytes; a record made before the deletion then
    // resolves to null, as do empty bytes.
    EXPECT_TRUE(AliasConvert::toAliasString(FolderItem()).isEmpty());
    const QString path = tree.file("gone.jsx");
    const QByteArray before = AliasConvert::toAliasString(FolderItem(path));
    QFile::remove(path);
    EXPECT_TRUE(AliasConvert::toAliasString(FolderItem(path)).isEmpty());
    EXPECT_TRUE(AliasConvert::toFolderitem(before).isNull());
    EXPECT_TRUE(AliasConvert::toFolderitem(QByteArray()).isNull());
}

TEST_F(AliasConvertTest, BytesThatAreNoRecordResolveToNone)
{
    const QByteArray header = LinuxAliasRecords::header();
    // Near misses of a valid record: the header alone, the header one byte short, a relative path,
    // a path through "..", invalid UTF-8, a path with an embedded NUL, a header with its last byte
    // changed, and a lone NUL byte.
    const QByteArray cases[] = {
        "garbage",
        QByteArray::fromBase64("////AAAA"),
        tree.file("a.jsx").toUtf8(), // a bare path is no record
        header,
        header.left(header.size() - 1),
        header + "relative/a.jsx",
        header + tree.path().toUtf8() + "/../" + QFileInfo(tree.path()).fileName().toUtf8() + "/a.jsx",
        header + "\xff\xfe\xfd",
        header + tree.path().toUtf8() + QByteArray("\0/a.jsx", 7),
        QByteArray(header).replace(header.size() - 1, 1, "\x02") + tree.file("a.jsx").toUtf8(),
        QByteArray(1, '\0'),
    };
    for (const QByteArray& bytes : cases) {
        // Hex keeps non-printable cases readable in the failure output.
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_TRUE(AliasConvert::toFolderitem(bytes).isNull());
    }
    auto* random = QRandomGenerator::global();
    // bounded(64) gives lengths 0 to 63; odd-numbered rounds put a valid header in front so the
    // bytes get past the header check into path parsing.
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes(int(random->bounded(64)), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random->bounded(256));
        if (i % 2)
            bytes.prepend(header);
        AliasConvert::toFolderitem(bytes); // answers none or an item; never crashes
    }
}

TEST_F(AliasConvertTest, LinkIsReferencedAsItself)
{
    const QString target = tree.file("a.jsx");
    const QString link = tree.link("link.jsx", target);
    // A symbolic link gets its own record, different from its target's, and resolves back to the
    // link path, not to the target.
    const QByteArray alias = AliasConvert::toAliasString(FolderItem(link));
    EXPECT_NE(alias, AliasConvert::toAliasString(FolderItem(target)));
    EXPECT_EQ(AliasConvert::toFolderitem(alias).NativePath(), link);
}

TEST(AliasConvertFake, FailuresOfTheFacilityAreNoReference)
{
    installFakePlatform();
    // Without LinuxAliasRecords installed, the records are the fakes, so the cast exposes their
    // failure switch and redirect table.
    auto& records = static_cast<FakeAliasRecords&>(Platform::aliasRecords());
    TempTree tree;
    const FolderItem file(tree.file("a.jsx"));
    records.failCreate = true;
    EXPECT_TRUE(AliasConvert::toAliasString(file).isEmpty());
    records.failCreate = false;
    const QByteArray alias = AliasConvert::toAliasString(file);
    ASSERT_FALSE(alias.isEmpty());
    // A record follows its item when it moves.
    const QString moved = tree.file("moved/a.jsx");
    // redirects maps a record to the path it should now resolve to; an empty path makes the same
    // record resolve to null.
    records.redirects.insert(alias, moved);
    EXPECT_EQ(AliasConvert::toFolderitem(alias).NativePath(), moved);
    records.redirects.insert(alias, QString());
    EXPECT_TRUE(AliasConvert::toFolderitem(alias).isNull());
}
