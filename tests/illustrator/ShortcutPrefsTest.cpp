/*
 * Checks how the shared line table pArrRegist moves between memory and Shortcut.setting through
 * ShortcutSettingRead and ShortcutSettingWrite. A read splits on any line end and drops byte-order
 * marks in front. A missing, empty or unreadable file leaves the table as it was, and only an
 * unreadable one shows a message. A write replaces the whole file, joining lines with \n and
 * adding none at the end. The fixture clears the path before each test and collects messages
 * through a swapped-in presenter, restoring the old one after.
 */
#include "LinkFixture.h"
#include "common/MsgBox.h"
#include "platform/Desktop.h"

using namespace ShortcutPrefs;

namespace {

class ShortcutFile : public linktest::LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        filePath
            = QDir(Platform::desktop().applicationSupportFolder()).filePath("Velmora/Kelbo/Shortcut.setting");
        QFile::remove(filePath);
        // The path is removed as a folder too, because some tests put a folder there to make the
        // file unreadable.
        QDir(filePath).removeRecursively();
        // Messages are collected here instead of shown. The previous presenter is kept so TearDown
        // can put it back.
        previousPresenter = setMsgBoxPresenter([this](const QString& text) { messages << text; });
    }
    void TearDown() override
    {
        setMsgBoxPresenter(previousPresenter);
        LinkFixture::TearDown();
    }

    // Writes bytes straight to the path, making parent folders as needed, so input can be set up
    // without ShortcutSettingWrite.
    void writeRaw(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile f(filePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readRaw() const
    {
        QFile f(filePath);
        // The marker makes a comparison fail when the file cannot be opened, instead of matching
        // an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QString filePath;
    QStringList messages;
    MsgBoxPresenter previousPresenter;
};

TEST_F(ShortcutFile, PlaceIsInsideVelmoraKelboAndTheFoldersAreMade)
{
    const QString support = Platform::desktop().applicationSupportFolder();
    QDir(QDir(support).filePath("Velmora")).removeRecursively();
    // getShortcutSettingFile makes the parent folders but not the file itself.
    const FolderItem place = getShortcutSettingFile();
    EXPECT_EQ(place.NativePath(), filePath);
    EXPECT_TRUE(QFileInfo(QFileInfo(filePath).absolutePath()).isDir());
    EXPECT_FALSE(place.Exists());
}

TEST_F(ShortcutFile, DefaultFileByteForByte)
{
    pArrRegist = defaultLines();
    ASSERT_TRUE(ShortcutSettingWrite());
    // The default table is two lines joined by \n, with no line end after the last.
    EXPECT_EQ(readRaw(), QByteArray("::4oylLG1hcF9W::1::1::0\n::4oyl4oyYLG1hcF9GMTE=::1::1::1"));
}

TEST_F(ShortcutFile, LineEndsAllReadAlike)
{
    // \n, \r\n and a lone \r each end one line, even mixed in one file, and the empty line between
    // two ends is kept.
    for (const QByteArray& bytes : { QByteArray("a::b\nc::d\n\ne"), QByteArray("a::b\r\nc::d\r\n\r\ne"),
                                     QByteArray("a::b\rc::d\r\re"), QByteArray("a::b\rc::d\r\n\ne") }) {
        writeRaw(bytes);
        pArrRegist.clear();
        ASSERT_TRUE(ShortcutSettingRead());
        EXPECT_EQ(pArrRegist, (QStringList { "a::b", "c::d", "", "e" })) << bytes.toHex().constData();
    }
    writeRaw("x\n");
    ASSERT_TRUE(ShortcutSettingRead());
    EXPECT_EQ(pArrRegist, (QStringList { "x", "" })); // a final line end gives an empty last line
}

TEST_F(ShortcutFile, ByteOrderMarksInFrontAreDroppedSoAWriteReadsBackTheSame)
{
    // Both UTF-8 marks in front are dropped. Only the first line is checked exactly; the rest must
    // survive a write and read back unchanged.
    writeRaw("\xEF\xBB\xBF\xEF\xBB\xBF::L::LA1::3\n\xFF\xFE");
    ASSERT_TRUE(ShortcutSettingRead());
    const QStringList first = pArrRegist;
    EXPECT_EQ(first.value(0), QStringLiteral("::L::LA1::3"));
    ASSERT_TRUE(ShortcutSettingWrite());
    pArrRegist.clear();
    ASSERT_TRUE(ShortcutSettingRead());
    EXPECT_EQ(pArrRegist, first);

    writeRaw("\xEF\xBB\xBF"); // nothing but a mark reads like an empty file
    EXPECT_FALSE(ShortcutSettingRead());
    EXPECT_EQ(pArrRegist, first);
}

TEST_F(ShortcutFile, MissingOrEmptyReadKeepsTheTable)
{
    // With no file, the read returns false and the table is untouched.
    pArrRegist = { "kept" };
    EXPECT_FALSE(ShortcutSettingRead()); // no file
    EXPECT_EQ(pArrRegist, QStringList { "kept" });

    writeRaw("one\ntwo");
    ASSERT_TRUE(ShortcutSettingRead());
    writeRaw("");
    // An empty file is ignored the same way, and neither case shows a message.
    EXPECT_FALSE(ShortcutSettingRead());
    EXPECT_EQ(pArrRegist, (QStringList { "one", "two" }));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ShortcutFile, UnreadableFileShowsTheMessageAndKeepsTheTable)
{
    QDir().mkpath(filePath); // exists, but cannot be read as a file
    pArrRegist = { "kept" };
    EXPECT_FALSE(ShortcutSettingRead());
    EXPECT_EQ(pArrRegist, QStringList { "kept" });
    // The message names the file in curly quotes.
    EXPECT_EQ(
        messages,
        QStringList { QString::fromUtf8("Error accessing \xE2\x80\x9CShortcut.setting\xE2\x80\x9D file.") });
}

TEST_F(ShortcutFile, TheMessageComesAgainOnlyOnceTheOpenOneIsClosed)
{
    QDir().mkpath(filePath);
    int shown = 0;
    // While the box is open, switches to Illustrator read the file again.
    const MsgBoxPresenter previous = setMsgBoxPresenter([&](const QString&) {
        // Only the first message re-enters, so the later ones return at once.
        if (++shown > 1)
            return;
        EXPECT_FALSE(ShortcutSettingRead());
        EXPECT_FALSE(ShortcutSettingRead());
    });
    EXPECT_FALSE(ShortcutSettingRead());
    EXPECT_EQ(shown, 1) << "no box over the open one";
    EXPECT_FALSE(ShortcutSettingRead());
    EXPECT_EQ(shown, 2) << "closed, it comes again at the next read";
    EXPECT_FALSE(ShortcutSettingRead());
    EXPECT_EQ(shown, 3);
    setMsgBoxPresenter(previous);
}

TEST_F(ShortcutFile, WritingReplacesTheWholeFile)
{
    pArrRegist.clear();
    for (int i = 0; i < 10; ++i)
        pArrRegist << QStringLiteral("line %1").arg(i);
    ASSERT_TRUE(ShortcutSettingWrite());
    pArrRegist = { "first", "second" };
    ASSERT_TRUE(ShortcutSettingWrite());
    // The second write truncates the file, so nothing of the ten earlier lines is left.
    EXPECT_EQ(readRaw(), QByteArray("first\nsecond"));

    pArrRegist.clear();
    ASSERT_TRUE(ShortcutSettingWrite());
    // An empty table writes an empty file, and a later read ignores that file.
    EXPECT_EQ(readRaw(), QByteArray());
    pArrRegist = { "kept" };
    EXPECT_FALSE(ShortcutSettingRead());
    EXPECT_EQ(pArrRegist, QStringList { "kept" });
}

TEST_F(ShortcutFile, AFailedWriteIsReportedAndLeavesWhatWasThere)
{
    QDir().mkpath(filePath + "/inside"); // the place is taken by a folder
    pArrRegist = { "new" };
    // A folder in the file's place makes the write return false, and the folder is left in place.
    EXPECT_FALSE(ShortcutSettingWrite());
    EXPECT_TRUE(QFileInfo(filePath + "/inside").isDir());
}

} // namespace
