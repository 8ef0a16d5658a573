// Reading the Resources folder: the data and picture accessors and their caching rules.
#include "look/BackdropCanvas.h"
#include "look/PdfPicture.h"
#include "look/PictureResources.h"
#include "look/ResourceData.h"
#include "look/ResourcePicture.h"
#include "look/RowPictures.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "support/FakeDesktop.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelbotest;

namespace {

QByteArray builtFile(const QString& name)
{
    // Reads a file from the built Resources folder; a file that cannot be opened gives an empty
    // array.
    QFile f(QDir(QStringLiteral(KELBO_RESOURCES_DIR)).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // WriteOnly truncates, so a second write replaces the old contents.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ResourceAccess : public ::testing::Test
{
protected:
    // Points the fake desktop's resources folder at a fresh temporary folder, so the accessors
    // read only what each test writes there.
    void SetUp() override
    {
        installFakePlatform();
        ASSERT_TRUE(dir.isValid());
        static_cast<FakeDesktop&>(Platform::desktop()).resources = dir.path();
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ResourceAccess, DataIsReadOnceAndKeptWhenTheFileChangesOrGoes)
{
    writeFile(path("Some.pdf"), "first");
    // ResourceData reads on the first bytes() call and keeps that result: a later rewrite and even
    // removal of the file still give "first".
    ResourceData data("Some.pdf");
    EXPECT_EQ(data.bytes(), "first");
    writeFile(path("Some.pdf"), "second");
    EXPECT_EQ(data.bytes(), "first");
    QFile::remove(path("Some.pdf"));
    EXPECT_EQ(data.bytes(), "first");
}

TEST_F(ResourceAccess, DataMissingAtFirstReadStaysEmptyForTheRun)
{
    // The first read finds nothing and that empty result is kept, so the file written afterwards
    // is never seen.
    ResourceData data("Late.pdf");
    EXPECT_TRUE(data.bytes().isEmpty());
    writeFile(path("Late.pdf"), "here now");
    EXPECT_TRUE(data.bytes().isEmpty());
}

TEST_F(ResourceAccess, DataWithoutAResourcesFolderIsEmpty)
{
    // A folder that does not exist gives empty data, not a failure.
    static_cast<FakeDesktop&>(Platform::desktop()).resources = path("no-such-folder");
    ResourceData data("Add.pdf");
    EXPECT_TRUE(data.bytes().isEmpty());
}

TEST_F(ResourceAccess, DataKeepsBytesUnchanged)
{
    // The explicit length 9 keeps the bytes after the embedded zero, and they must come back
    // unchanged, with no text or line-end conversion.
    const QByteArray bytes("%PDF\r\n\0\xff\r", 9);
    writeFile(path("Raw.pdf"), bytes);
    EXPECT_EQ(ResourceData("Raw.pdf").bytes(), bytes);
}

TEST_F(ResourceAccess, PictureIsRetriedUntilItOpensThenKept)
{
    // Unlike ResourceData, ResourcePicture does not keep a null result: a missing or unparsable
    // file gives null and is tried again on the next call, and once a picture opens it is kept,
    // with the same cache key even after the file is removed.
    ResourcePicture picture("Close-Dark.pdf");
    EXPECT_TRUE(picture.picture().isNull());
    writeFile(path("Close-Dark.pdf"), "not a pdf");
    EXPECT_TRUE(picture.picture().isNull());
    writeFile(path("Close-Dark.pdf"), builtFile("Close-Dark.pdf"));
    const QIcon opened = picture.picture();
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(PdfPicture::pointSize(opened), QSize(19, 16));
    QFile::remove(path("Close-Dark.pdf"));
    EXPECT_EQ(picture.picture().cacheKey(), opened.cacheKey());
}

TEST(PdfPicture, BadDataGivesNoPicture)
{
    // Empty, truncated and non-PDF data and a missing path all give a null icon, and a null icon
    // has an empty point size.
    EXPECT_TRUE(PdfPicture::fromData(QByteArray()).isNull());
    EXPECT_TRUE(PdfPicture::fromData("%PDF-1.4 truncated").isNull());
    EXPECT_TRUE(PdfPicture::fromData(QByteArray(4096, 'x')).isNull());
    EXPECT_TRUE(PdfPicture::open("/no/such/file.pdf").isNull());
    EXPECT_TRUE(PdfPicture::pointSize(QIcon()).isEmpty());
}

TEST_F(ResourceAccess, PictureParsesItsDataOnlyWhenFirstUsed)
{
    // Start-up makes many pictures that a run may never show; making or handing them on must not parse.
    writeFile(path("Broken.pdf"), "%PDF-1.4 truncated");
    writeFile(path("Good.pdf"), builtFile("Close-Dark.pdf"));
    // keep does not parse; the handle's picture can be passed to a canvas any number of times
    // without parsing, and provedUnreadable stays false until a call that needs the content, here
    // isNull, has tried and failed.
    const PdfPicture::Kept broken = PdfPicture::keep(path("Broken.pdf"));
    const PdfPicture::Kept good = PdfPicture::keep(path("Good.pdf"));
    BackdropCanvas canvas;
    canvas.setBackdrop(broken.picture());
    canvas.setBackdrop(good.picture());
    canvas.setBackdrop(good.picture());
    EXPECT_FALSE(broken.provedUnreadable()) << "not parsed yet";
    EXPECT_TRUE(broken.picture().isNull());
    EXPECT_TRUE(broken.provedUnreadable());
    EXPECT_EQ(PdfPicture::pointSize(good.picture()), QSize(19, 16));
    EXPECT_FALSE(good.provedUnreadable());
    // A missing file is known to be unreadable at once, without any parse.
    EXPECT_TRUE(PdfPicture::keep(path("Missing.pdf")).provedUnreadable());
}

// draw must render at the painter's device pixel ratio: the canvas at 1x, 2x and 3x must equal the
// pixmap rendered directly at that ratio, which a 1x render scaled up would not.
TEST(PdfPicture, DrawsSharpAtTheDevicePixelRatio)
{
    const QIcon picture = PdfPicture::fromData(builtFile("Add.pdf"));
    ASSERT_FALSE(picture.isNull());
    for (qreal dpr : { 1.0, 2.0, 3.0 }) {
        QImage canvas(QSize(18, 18) * dpr, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(dpr);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        PdfPicture::draw(painter, QPoint(0, 0), picture);
        painter.end();
        // Rendered at the device's resolution, not scaled up from 1x: the pixels of a direct render.
        QImage direct = picture.pixmap(QSize(18, 18), dpr).toImage().convertToFormat(canvas.format());
        direct.setDevicePixelRatio(dpr);
        EXPECT_EQ(direct, canvas) << dpr;
    }
}

namespace {

// Pairs an accessor that returns a file's bytes with the file it has to read.
struct DataAccessor {
    QByteArray (*accessor)();
    const char* file;
};

// Every accessor reads its own file, odd names included.
const DataAccessor kDataAccessors[] = {
    { ResizeNormal, "ResizeNormal.pdf" },
    { ResizeDark, "ResizeDark.pdf" },
    { AdvancedNormal, "AdvancedNormal.pdf" },
    { AdvancedNormalOver, "AdvancedNormalOver.pdf" },
    { AdvancedNormalPush, "AdvancedNormalPush.pdf" },
    { AdvancedDark, "AdvancedDark.pdf" },
    { AdvancedDarkOver, "AdvancedDarkOver..pdf" },
    { AdvancedDarkPush, "AdvancedDarkPush.pdf" },
    { AdvancedNormal20, "AdvancedNormal20.pdf" },
    { AdvancedNormalOver20, "AdvancedNormalOver20.pdf" },
    { AdvancedNormalPush20, "AdvancedNormalPush20.pdf" },
    { AdvancedDark20, "AdvancedDark20.pdf" },
    { AdvancedDarkOver20, "AdvancedDarkOver.20.pdf" },
    { AdvancedDarkPush20, "AdvancedDarkPush20.pdf" },
    { Add, "Add.pdf" },
    { AddDisabled, "AddDisabled.pdf" },
    { AddPressed, "AddPressed.pdf" },
    { Remove, "Remove.pdf" },
    { RemoveDisabled, "RemoveDisabled.pdf" },
    { RemovePressed, "RemovePressed.pdf" },
    { DMAdd, "DMAdd.pdf" },
    { DMAddDisabled, "DMAddDisabled.pdf" },
    { DMAddPressed, "DMAddPressed.pdf" },
    { DMRemove, "DMRemove.pdf" },
    { DMRemoveDisabled, "DMRemoveDisabled.pdf" },
    { DMRemovePressed, "DMRemovePressed.pdf" },
};

// The same pairing for accessors that return a parsed picture.
struct PictureAccessor {
    QIcon (*accessor)();
    const char* file;
};

const PictureAccessor kPictureAccessors[] = {
    { ScriptFileNormal_14, "ScriptFileNormal_14.pdf" },
    { ScriptFileNormal_16, "ScriptFileNormal_16.pdf" },
    { ScriptFileNormal_17, "ScriptFileNormal_17.pdf" },
    { ScriptFileDark_14, "ScriptFileDark_14.pdf" },
    { ScriptFileDark_16, "ScriptFileDark_16.pdf" },
    { ScriptFileDark_17, "ScriptFileDark_17.pdf" },
    { FolderNormal_14, "FolderNormal_14.pdf" },
    { FolderNormal_16, "FolderNormal_16.pdf" },
    { FolderNormal_17, "FolderNormal_17.pdf" },
    { FolderDark_14, "FolderDark_14.pdf" },
    { FolderDark_16, "FolderDark_16.pdf" },
    { FolderDark_17, "FolderDark_17.pdf" },
    { CloseLight, "Close-Light.pdf" },
    { CloseLightOver, "Close-Light-Over.pdf" },
    { CloseDark, "Close-Dark.pdf" },
    { CloseDarkOver, "Close-Dark-Over.pdf" },
    { AppShortcut, "AppShortcut.pdf" },
    { AppShortcut_Dark, "AppShortcut_Dark.pdf" },
};

QImage look(const QIcon& picture)
{
    // Renders at the picture's own point size at ratio 2, the form in which two pictures are
    // compared.
    return picture.pixmap(PdfPicture::pointSize(picture), 2.0).toImage();
}

} // namespace

TEST(ResourceAccessors, EachReadsItsOwnFileFromTheBundle)
{
    installFakePlatform();
    for (const DataAccessor& d : kDataAccessors) {
        SCOPED_TRACE(d.file);
        const QByteArray expected = builtFile(d.file);
        ASSERT_FALSE(expected.isEmpty());
        // Each data accessor must give its file's exact bytes.
        EXPECT_EQ(d.accessor(), expected);
    }
    for (const PictureAccessor& p : kPictureAccessors) {
        SCOPED_TRACE(p.file);
        const QIcon picture = p.accessor();
        ASSERT_FALSE(picture.isNull());
        // A second call returns the same icon, so the picture is made once and kept; it must also
        // render like a fresh parse of its file.
        EXPECT_EQ(p.accessor().cacheKey(), picture.cacheKey());
        EXPECT_EQ(look(picture), look(PdfPicture::fromData(builtFile(p.file))));
    }
}

// pictureSize maps list size -1 to 17, 0 and 1 to 16, 2 and 3 to 14, and scriptFile and folder
// return the kept picture of that size for the chosen appearance.
TEST(RowPictures, SizeFollowsTheListSize)
{
    installFakePlatform();
    struct Case {
        int listSize;
        int size;
        QIcon (*script)();
        QIcon (*scriptDark)();
        QIcon (*folder)();
        QIcon (*folderDark)();
    };
    const Case cases[] = {
        { -1, 17, ScriptFileNormal_17, ScriptFileDark_17, FolderNormal_17, FolderDark_17 },
        { 0, 16, ScriptFileNormal_16, ScriptFileDark_16, FolderNormal_16, FolderDark_16 },
        { 1, 16, ScriptFileNormal_16, ScriptFileDark_16, FolderNormal_16, FolderDark_16 },
        { 2, 14, ScriptFileNormal_14, ScriptFileDark_14, FolderNormal_14, FolderDark_14 },
        { 3, 14, ScriptFileNormal_14, ScriptFileDark_14, FolderNormal_14, FolderDark_14 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listSize);
        EXPECT_EQ(RowPictures::pictureSize(c.listSize), c.size);
        EXPECT_EQ(RowPictures::scriptFile(c.listSize, false).cacheKey(), c.script().cacheKey());
        EXPECT_EQ(RowPictures::scriptFile(c.listSize, true).cacheKey(), c.scriptDark().cacheKey());
        EXPECT_EQ(RowPictures::folder(c.listSize, false).cacheKey(), c.folder().cacheKey());
        EXPECT_EQ(RowPictures::folder(c.listSize, true).cacheKey(), c.folderDark().cacheKey());
        EXPECT_EQ(PdfPicture::pointSize(RowPictures::folder(c.listSize, true)), QSize(c.size, c.size));
    }
    // The other sampled list sizes, below -1 or above 3, give size 0 and null pictures.
    for (int other : { -2, 4, 100 }) {
        EXPECT_EQ(RowPictures::pictureSize(other), 0);
        EXPECT_TRUE(RowPictures::scriptFile(other, false).isNull());
        EXPECT_TRUE(RowPictures::folder(other, true).isNull());
    }
}
