// A bundle's icon: the picture its Info.plist names in Contents/Resources (an .icns read by Qt's image
// plugin), a generic application icon for an application without one, never a folder; made once a run.
#include "common/Icon.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "support/FakeFinderInfo.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QImageWriter>
#include <QTemporaryDir>
#include <csignal>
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

namespace {

const QString kKelbo = QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo");
const QByteArray kRedDrawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                               "<rect width=\"64\" height=\"64\" fill=\"red\"/></svg>";

// A shell script standing in for the drawing helper.
QString helperScript(const QString& folder, const QString& name, const QByteArray& body)
{
    const QString path = folder + "/" + name;
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What a helper asked for 32 and 16 pixels answers when all is well: white squares. Shell printf takes
// octal escapes.
const QByteArray kWhite32
    = "printf '\\0\\0\\0\\040\\0\\0\\0\\040'; head -c 4096 /dev/zero | tr '\\0' '\\377'";
const QByteArray kWhite24
    = "printf '\\0\\0\\0\\030\\0\\0\\0\\030'; head -c 2304 /dev/zero | tr '\\0' '\\377'";
const QByteArray kWhite16
    = "printf '\\0\\0\\0\\020\\0\\0\\0\\020'; head -c 1024 /dev/zero | tr '\\0' '\\377'";

} // namespace

// A drawing is drawn by a helper process: the bundle has the icon it has without one until the picture comes,
// checked to the byte; whatever else the helper does or sends leaves that icon, for the run.
TEST_F(BundleIconTest, ADrawingComesFromItsHelperAndAnythingElseKeepsTheGenericIcon)
{
    const QString generic = bundle("Generic.app");
    const QIcon genericIcon = LinuxFinderInfo().fileIcon(generic, 16);
    const QString scripts = dir.filePath("helpers");
    ASSERT_TRUE(QDir().mkpath(scripts));
    const QByteArray drain = "cat >/dev/null; ";
    struct Case {
        const char* name;
        QString program;
        QColor expected; // invalid: the generic application icon
        int deadlineMs = 20000;
    };
    const Case cases[] = {
        { "Kelbo's own helper, with a display that is not there", kKelbo, Qt::red },
        { "a helper answering in the right layout",
          helperScript(scripts, "right", drain + kWhite32 + "; " + kWhite16), Qt::white },
        { "garbage", helperScript(scripts, "garbage", drain + "echo garbage"), QColor() },
        { "a picture smaller than asked",
          helperScript(scripts, "smaller", drain + kWhite24 + "; " + kWhite16), Qt::white },
        { "a picture smaller than asked and a byte more",
          helperScript(scripts, "more", drain + kWhite24 + "; " + kWhite16 + "; printf x"), QColor() },
        { "a byte short",
          helperScript(
              scripts, "short",
              drain + kWhite32
                  + "; printf '\\0\\0\\0\\020\\0\\0\\0\\020'; head -c 1023 /dev/zero | tr '\\0' '\\377'"),
          QColor() },
        { "a picture wider than asked, in fewer bytes than asked",
          helperScript(
              scripts, "wide",
              drain + "printf '\\0\\0\\0\\050\\0\\0\\0\\010'; head -c 1280 /dev/zero | tr '\\0' '\\377'; "
                  + kWhite16),
          QColor() },
        { "megabytes without end", helperScript(scripts, "flood", drain + "exec cat /dev/zero"), QColor() },
        { "the right layout, then a failure",
          helperScript(scripts, "fails", drain + kWhite32 + "; " + kWhite16 + "; exit 3"), QColor() },
        { "crashing", helperScript(scripts, "crashes", drain + "kill -SEGV $$"), QColor() },
        { "no answer ever", helperScript(scripts, "silent", "exec sleep 600"), QColor(), 300 },
        { "no program", dir.filePath("missing"), QColor() },
    };
    // The helper draws offscreen whatever its environment says.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", ":97");
    qputenv("QT_QPA_PLATFORM", "xcb");
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinuxFinderInfo drawing(c.program, kelbotest::scaledTimeout(c.deadlineMs));
        const QString path = bundle(QString("Drawn %1.app").arg(++made), "ai.svg");
        QFile svg(path + "/Contents/Resources/ai.svg");
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write(kRedDrawing);
        svg.close();
        QStringList told;
        drawing.setIconChangedHandler([&told](const QString& changed) { told << changed; });
        EXPECT_TRUE(samePicture(drawing.fileIcon(path, 16), genericIcon)) << "at once";
        KTRY_VERIFY_WITH_TIMEOUT(!drawing.drawingsPending(), 30000);
        const QIcon icon = drawing.fileIcon(path, 16);
        if (c.expected.isValid()) {
            EXPECT_EQ(told, QStringList { path });
            EXPECT_EQ(centre(icon, 16), c.expected);
            EXPECT_EQ(centre(icon, 32), c.expected);
        } else {
            EXPECT_TRUE(told.isEmpty());
            EXPECT_TRUE(samePicture(icon, genericIcon));
            EXPECT_FALSE(drawing.drawingsPending()) << "not drawn again";
        }
    }
    qunsetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", platform);
}

// Kelbo's quit destroys the platform: a helper still drawing is killed, not waited for.
TEST_F(BundleIconTest, AHelperStillDrawingIsKilledWithTheFinderInfo)
{
    const QString pidFile = dir.filePath("helper.pid");
    const QString program
        = helperScript(dir.path(), "drawing", "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 600");
    auto drawing = std::make_unique<LinuxFinderInfo>(program, 600000);
    const QString path = bundle("Slow.app", "ai.svg");
    QFile svg(path + "/Contents/Resources/ai.svg");
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(kRedDrawing);
    svg.close();
    drawing->fileIcon(path, 16);
    KTRY_VERIFY(QFileInfo(pidFile).size() > 0);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t helper = pid.readAll().trimmed().toInt();
    ASSERT_GT(helper, 0);
    ASSERT_EQ(::kill(helper, 0), 0);
    QElapsedTimer quitting;
    quitting.start();
    drawing.reset();
    EXPECT_LT(quitting.elapsed(), kelbotest::scaledTimeout(10000)) << "not waited for";
    EXPECT_EQ(::kill(helper, 0), -1) << "gone, and its exit collected";
}
