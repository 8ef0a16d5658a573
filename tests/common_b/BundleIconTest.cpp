// A bundle's icon: the picture its Info.plist names in Contents/Resources (an .icns read by Qt's image
// plugin), a generic application icon for an application without one, never a folder; made once a run.
#include "common/Icon.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "support/FakeFinderInfo.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QImageWriter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kelbotest;

namespace {

const QByteArray kPlistNaming = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                "<key>CFBundleVersion</key><string>29.0.0</string>"
                                "<key>CFBundleIconFile</key><string>%1</string></dict></plist>\n";

QImage solid(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QColor centre(const QIcon& icon, int size = 16)
{
    return icon.pixmap(QSize(size, size)).toImage().pixelColor(size / 2, size / 2);
}

// The same picture: compared at 16 pixels.
bool samePicture(const QIcon& a, const QIcon& b)
{
    return a.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32)
        == b.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class BundleIconTest : public ::testing::Test
{
protected:
    QString bundle(const QString& name, const QByteArray& iconFile = {})
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path + "/Contents/Resources"));
        if (!iconFile.isNull()) {
            QFile plist(path + "/Contents/Info.plist");
            EXPECT_TRUE(plist.open(QIODevice::WriteOnly));
            plist.write(QByteArray(kPlistNaming).replace("%1", iconFile));
        }
        return path;
    }
    QTemporaryDir dir;
    LinuxFinderInfo finder;
    const QIcon folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
};

} // namespace

TEST_F(BundleIconTest, TheIconNamedInInfoPlistElseAGenericApplicationNeverAFolder)
{
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("icns"))
        << "Qt's image format plugins (qt6-image-formats-plugins) are needed";
    const QIcon generic = finder.fileIcon(bundle("Plain.app"), 16);
    ASSERT_FALSE(generic.isNull());
    EXPECT_FALSE(samePicture(generic, folderIcon));

    struct Case {
        const char* name;
        QByteArray iconFile; // as Info.plist names it; null: no Info.plist
        std::function<void(const QString& resources)> make;
        QColor expected; // invalid: the generic application icon
    };
    const Case cases[] = {
        { "an .icns named without its extension", "ai",
          [](const QString& r) { QImageWriter(r + "/ai.icns", "icns").write(solid(64, Qt::green)); },
          Qt::green },
        { "an .icns named with it", "ai.icns",
          [](const QString& r) { QImageWriter(r + "/ai.icns", "icns").write(solid(128, Qt::blue)); },
          Qt::blue },
        { "a PNG", "ai", [](const QString& r) { solid(32, Qt::red).save(r + "/ai.png"); }, Qt::red },
        { "no Info.plist", QByteArray(), [](const QString&) {}, QColor() },
        { "no icon named", "", [](const QString&) {}, QColor() },
        { "a missing icon", "ai", [](const QString&) {}, QColor() },
        { "an icon that is no picture", "ai",
          [](const QString& r) {
              QFile f(r + "/ai.icns");
              f.open(QIODevice::WriteOnly);
              f.write("icns but not really");
          },
          QColor() },
        { "an icon outside Resources", "../../../outside.png",
          [this](const QString&) { solid(32, Qt::red).save(dir.filePath("outside.png")); }, QColor() },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = bundle(QString("App %1.app").arg(++n), c.iconFile);
        c.make(path + "/Contents/Resources");
        const QIcon icon = finder.fileIcon(path, 16);
        ASSERT_FALSE(icon.isNull());
        if (c.expected.isValid())
            EXPECT_EQ(centre(icon), c.expected);
        else
            EXPECT_TRUE(samePicture(icon, generic));
    }

    // A folder that is no application keeps the folder icon, unless it names an icon of its own.
    const QString plain = bundle("Folder");
    EXPECT_TRUE(samePicture(finder.fileIcon(plain, 16), folderIcon));
    const QString scriptBundle = bundle("Tool.scptd", "tool");
    solid(32, Qt::yellow).save(scriptBundle + "/Contents/Resources/tool.png");
    EXPECT_EQ(centre(finder.fileIcon(scriptBundle, 16)), QColor(Qt::yellow));
}

TEST_F(BundleIconTest, ABundlesIconIsMadeOnceARun)
{
    const QString path = bundle("Once.app", "ai");
    QImageWriter(path + "/Contents/Resources/ai.icns", "icns").write(solid(64, Qt::green));
    const QIcon first = finder.fileIcon(path, 16);
    QFile::remove(path + "/Contents/Resources/ai.icns");
    EXPECT_EQ(finder.fileIcon(path, 16).cacheKey(), first.cacheKey()) << "the disk is not read again";

    // The pictures made of it too, at each size.
    installFakePlatform();
    auto& fake = static_cast<FakeFinderInfo&>(Platform::finderInfo());
    const QString app = bundle("Counted.app");
    static_cast<FakeWorkspace&>(Platform::workspace()).packages << app;
    const QIcon at16 = Icon::GetIcon(FolderItem(app), 16);
    EXPECT_EQ(Icon::GetIcon(FolderItem(app), 16).cacheKey(), at16.cacheKey());
    EXPECT_NE(Icon::GetIcon(FolderItem(app), 32).cacheKey(), at16.cacheKey());
    EXPECT_EQ(fake.iconRequests.count(app), 2) << "once for each size";
    EXPECT_TRUE(Icon::GetIcon(FolderItem(dir.filePath("Missing.app")), 16).isNull());
}

TEST_F(BundleIconTest, TheDemoIllustratorShowsTheIconMadeForIt)
{
    const QString demo
        = QStringLiteral(KELBO_BUILD_DIR "/standin/demo/Adobe Illustrator 2025/Adobe Illustrator 2025.app");
    ASSERT_TRUE(QFileInfo(demo + "/Contents/Resources/Illustrator.icns").isFile());
    const QIcon icon = finder.fileIcon(demo, 16);
    EXPECT_FALSE(samePicture(icon, folderIcon));
    EXPECT_FALSE(samePicture(icon, finder.fileIcon(bundle("Generic.app"), 16)));
    // The orange of its pen nib.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    int orange = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            orange += c.red() > 220 && c.green() > 120 && c.green() < 180 && c.blue() < 60;
        }
    EXPECT_GT(orange, 32);
}
