// The 44 pictures as built into the bundle's Resources folder.
#include "look/PdfPicture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A picture file's name in the Resources folder and its size in points.
struct PictureFile {
    const char* name;
    int width;
    int height;
};

// Names exactly as they are on disk, the two odd ones included.
const PictureFile kPictures[] = {
    { "ResizeNormal.pdf", 12, 11 },
    { "ResizeDark.pdf", 12, 11 },
    { "AdvancedNormal.pdf", 18, 15 },
    { "AdvancedNormalOver.pdf", 18, 15 },
    { "AdvancedNormalPush.pdf", 18, 15 },
    { "AdvancedDark.pdf", 18, 15 },
    { "AdvancedDarkOver..pdf", 18, 15 },
    { "AdvancedDarkPush.pdf", 18, 15 },
    { "AdvancedNormal20.pdf", 18, 15 },
    { "AdvancedNormalOver20.pdf", 18, 15 },
    { "AdvancedNormalPush20.pdf", 18, 15 },
    { "AdvancedDark20.pdf", 18, 15 },
    { "AdvancedDarkOver.20.pdf", 18, 15 },
    { "AdvancedDarkPush20.pdf", 18, 15 },
    { "Add.pdf", 18, 18 },
    { "AddDisabled.pdf", 18, 18 },
    { "AddPressed.pdf", 18, 18 },
    { "Remove.pdf", 17, 18 },
    { "RemoveDisabled.pdf", 17, 18 },
    { "RemovePressed.pdf", 17, 18 },
    { "DMAdd.pdf", 18, 18 },
    { "DMAddDisabled.pdf", 18, 18 },
    { "DMAddPressed.pdf", 18, 18 },
    { "DMRemove.pdf", 17, 18 },
    { "DMRemoveDisabled.pdf", 17, 18 },
    { "DMRemovePressed.pdf", 17, 18 },
    { "ScriptFileNormal_14.pdf", 14, 14 },
    { "ScriptFileNormal_16.pdf", 16, 16 },
    { "ScriptFileNormal_17.pdf", 17, 17 },
    { "ScriptFileDark_14.pdf", 14, 14 },
    { "ScriptFileDark_16.pdf", 16, 16 },
    { "ScriptFileDark_17.pdf", 17, 17 },
    { "FolderNormal_14.pdf", 14, 14 },
    { "FolderNormal_16.pdf", 16, 16 },
    { "FolderNormal_17.pdf", 17, 17 },
    { "FolderDark_14.pdf", 14, 14 },
    { "FolderDark_16.pdf", 16, 16 },
    { "FolderDark_17.pdf", 17, 17 },
    { "Close-Light.pdf", 19, 16 },
    { "Close-Light-Over.pdf", 19, 16 },
    { "Close-Dark.pdf", 19, 16 },
    { "Close-Dark-Over.pdf", 19, 16 },
    { "AppShortcut.pdf", 16, 16 },
    { "AppShortcut_Dark.pdf", 16, 16 },
};

QString resourcePath(const char* name)
{
    // KELBO_RESOURCES_DIR is a build-time macro naming the built Resources folder.
    return QDir(QStringLiteral(KELBO_RESOURCES_DIR)).filePath(QString::fromUtf8(name));
}

// Counts only pixels whose alpha is exactly 255; partly transparent edge pixels are left out.
int opaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) == 255;
    return n;
}

} // namespace

TEST(PictureFiles, EachLoadsAtItsPointSizeAndShowsSomething)
{
    // Guards the table's length, so a dropped or added row is noticed.
    ASSERT_EQ(std::size(kPictures), 44u);
    for (const PictureFile& file : kPictures) {
        SCOPED_TRACE(file.name);
        // A null icon here means the file is missing or could not be parsed.
        const QIcon picture = PdfPicture::open(resourcePath(file.name));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(PdfPicture::pointSize(picture), QSize(file.width, file.height));
        // Asking for the point size at ratio 2 must give twice the pixels each way, e.g. 18x15
        // points gives a 36x30 image.
        const QImage twice = picture.pixmap(QSize(file.width, file.height), 2.0).toImage();
        EXPECT_EQ(twice.size(), QSize(file.width * 2, file.height * 2));
        // At least one fully opaque pixel, so a blank render fails.
        EXPECT_GT(opaquePixels(twice), 0);
    }
}

TEST(PictureFiles, EveryStateLooksDifferent)
{
    // Two states drawn alike would make a control's state changes invisible.
    QSet<QByteArray> looks;
    for (const PictureFile& file : kPictures) {
        // Each picture is rendered at 2x and hashed over its raw pixel bytes; equal hashes mean
        // identical renders.
        const QImage image
            = PdfPicture::open(resourcePath(file.name)).pixmap(QSize(file.width, file.height), 2.0).toImage();
        const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        looks.insert(QCryptographicHash::hash(pixels, QCryptographicHash::Sha1));
    }
    // The set keeps one entry per distinct look, so its size equals the table's length only when
    // no two files render alike.
    EXPECT_EQ(looks.size(), int(std::size(kPictures)));
}

TEST(PictureFiles, OddNamesAreTheOnlyDarkOverFiles)
{
    // The odd-named files exist and the names of the usual pattern do not, so the code has to keep
    // using the odd names.
    EXPECT_TRUE(QFile::exists(resourcePath("AdvancedDarkOver..pdf")));
    EXPECT_TRUE(QFile::exists(resourcePath("AdvancedDarkOver.20.pdf")));
    EXPECT_FALSE(QFile::exists(resourcePath("AdvancedDarkOver.pdf")));
    EXPECT_FALSE(QFile::exists(resourcePath("AdvancedDarkOver20.pdf")));
}
