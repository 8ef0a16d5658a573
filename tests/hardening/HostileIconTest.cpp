// Bundle icons that are small on disk and huge decoded, made to fail only once decoded in full, or costly to
// read in other ways: a picture is decoded at the size it is shown at, from the entry made for that size; all
// the work on one icon shares a fixed budget of decoded pixels, which a failed decode spends; a file is read
// only in the format its name or its container gives, without the parts that are no picture; and only the
// small result is kept for the run.
#include "platform/linux/LinuxFinderInfo.h"
#include "platform/linux/PngPicture.h"
#include "support/CostlyDrawings.h"
#include "support/IcnsFiles.h"
#include "support/PeakMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QByteArray kPlist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>CFBundleIconFile</key><string>%1</string></dict></plist>\n";

using kelbotest::deflated;
using kelbotest::icns;
using kelbotest::manyPassJpeg;
using kelbotest::png;
using kelbotest::pngInflatingTo;
using kelbotest::pngOf;
using kelbotest::withoutEnd;
using kelbotest::withTextChunks;

// The lines written to standard error while f runs, by Qt or by the image libraries below it.
template<typename F>
QList<QByteArray> standardErrorLines(F&& f)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    f();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

QColor centre(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().pixelColor(size / 2, size / 2);
}

QImage bitmap(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class HostileIconTest : public ::testing::Test
{
protected:
    // A bundle whose Info.plist names the first of these files in Resources, each holding these bytes.
    QString bundle(const QString& name, const QStringList& iconFiles, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path + "/Contents/Resources"));
        QFile plist(path + "/Contents/Info.plist");
        EXPECT_TRUE(plist.open(QIODevice::WriteOnly));
        plist.write(QByteArray(kPlist).replace("%1", iconFiles.first().toUtf8()));
        for (const QString& file : iconFiles) {
            QFile icon(path + "/Contents/Resources/" + file);
            EXPECT_TRUE(icon.open(QIODevice::WriteOnly));
            EXPECT_EQ(icon.write(bytes), bytes.size());
        }
        return path;
    }
    QTemporaryDir dir;
    // Drawings are drawn by Kelbo's helper, which ends by itself those that cost too much.
    LinuxFinderInfo finder { QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo"),
                             kelbotest::scaledTimeout(20000) };
};

} // namespace

TEST_F(HostileIconTest, AnIconHugeWhenDecodedOrBrokenOnceDecodedCostsLittle)
{
    // 36 MB a picture decoded, a few KB on disk.
    const QByteArray huge = png(3000, Qt::red);
    const QByteArray large = png(1024, Qt::red);
    const QByteArray broken = withoutEnd(png(2048, Qt::red));
    const QByteArray broken1024 = withoutEnd(large);
    const auto repeated = [](const QByteArray& type, const QByteArray& entry) {
        return QList<QPair<QByteArray, QByteArray>>(64, { type, entry });
    };
    // Each size as a modern writer puts it, and blocks that are not pictures.
    QList<QPair<QByteArray, QByteArray>> wellFormed { { "TOC ", QByteArray(8, '\0') },
                                                      { "icnV", QByteArray(4, '\0') } };
    for (const auto& [type, size] : QList<QPair<QByteArray, int>> { { "ic10", 1024 },
                                                                    { "ic14", 512 },
                                                                    { "ic09", 512 },
                                                                    { "ic13", 256 },
                                                                    { "ic08", 256 },
                                                                    { "ic07", 128 },
                                                                    { "ic12", 64 },
                                                                    { "icp6", 64 },
                                                                    { "ic11", 32 },
                                                                    { "icp5", 32 },
                                                                    { "icp4", 16 } })
        wellFormed.append({ type, png(size, Qt::red) });
    wellFormed.append(
        { QByteArray("info"), QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>") });
    struct Case {
        const char* name;
        QString bundle;
        QStringList files; // the Info.plist names the first
        QByteArray bytes;
        bool shown; // drawn at the small size, or refused: the icon of a bundle of its kind without one
    };
    const Case cases[] = {
        { "an .icns of 32 large entries",
          "Many.app",
          { "ai.icns" },
          icns(repeated("ic10", huge).mid(32)),
          false },
        { "an .icns whose small entries hold large pictures",
          "Lying.app",
          { "ai.icns" },
          icns({ { "ic11", huge }, { "icp5", huge }, { "ic12", huge } }),
          false },
        { "an .icns of 64 entries of 2,048 pixels that fail once decoded",
          "Broken.app",
          { "ai.icns" },
          icns(repeated("ic10", broken)),
          false },
        { "an .icns of 64 entries of 1,024 pixels that fail once decoded, under both names",
          "Broken1024.app",
          { "ai", "ai.icns" },
          icns(repeated("ic10", broken1024)),
          false },
        // Each chunk would be inflated, and its text kept, while the picture is read.
        { "an .icns whose PNG carries compressed text chunks of 7.5 MB",
          "Text.app",
          { "ai.icns" },
          icns({ { "ic11", withTextChunks(png(32, Qt::red), 8, 15 << 19) } }),
          true },
        { "a PNG carrying compressed text chunks of 7.5 MB, in a script bundle",
          "Text.scptd",
          { "tool.png" },
          withTextChunks(png(32, Qt::red), 8, 15 << 19),
          true },
        // Each scan is a pass over every block; no icon comes in JPEG.
        { "an .icns whose large entry is a progressive JPEG of 4,000 scans",
          "Passes.app",
          { "ai.icns" },
          icns({ { "ic10", manyPassJpeg(1024, 4000) } }),
          false },
        { "a progressive JPEG of 4,000 scans under every name an icon is looked for",
          "Passes2.app",
          { "ai", "ai.icns", "ai.png", "ai.svg" },
          manyPassJpeg(1024, 4000),
          false },
        { "a drawing holding a progressive JPEG of 4,000 scans",
          "Passes3.app",
          { "ai.svg" },
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"><image width=\"32\" "
          "height=\"32\" href=\"data:image/jpeg;base64,"
              + manyPassJpeg(1024, 4000).toBase64() + "\"/></svg>",
          false },
        // libpng inflates the whole stream, only warning that it is too long.
        { "a PNG of one pixel whose image data inflates to 1 GB, in a script bundle",
          "Inflating.scptd",
          { "tool.png" },
          pngInflatingTo(1024),
          false },
        { "an .icns whose PNG entry of one pixel has image data that inflates to 1 GB",
          "Inflating.app",
          { "ai.icns" },
          icns({ { "icp4", pngInflatingTo(1024) } }),
          false },
        { "a PNG under an .icns or a bare name", "Named.app", { "ai", "ai.icns" }, png(32, Qt::red), false },
        // Qt's drawing reader inflates it whole.
        { "a compressed drawing",
          "Compressed.app",
          { "ai.svg" },
          deflated("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
                   "<rect width=\"32\" height=\"32\" fill=\"red\"/></svg>",
                   31),
          false },
        { "a PNG of 2,048 pixels that fails once decoded, in a script bundle",
          "Broken.scptd",
          { "tool.png" },
          broken,
          false },
        { "a PNG of 6,000 pixels in a script bundle",
          "Tool.scptd",
          { "tool.png" },
          png(6000, Qt::red),
          false },
        { "a drawing of 100,000 points",
          "Drawn.app",
          { "ai.svg" },
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
          "<rect width=\"100000\" height=\"100000\" fill=\"red\"/></svg>",
          true },
        // Each drawn in seconds, many of them, though small and plain.
        { "a drawing of a path of 1,000 vertices within ±10⁶",
          "Far.app",
          { "ai.svg" },
          kelbotest::farPath(1000, 1e6),
          false },
        { "a drawing of a path of 5,000 vertices within ±10 in groups scaling it 30,000 times",
          "Scaled.app",
          { "ai.svg" },
          kelbotest::scaledGroups(5000),
          false },
        { "a drawing of a path of 5,000 vertices within ±10 on a canvas 0.001 units wide",
          "Tiny.app",
          { "ai.svg" },
          kelbotest::tinyViewBox(5000),
          false },
        { "a drawing of a stroked polyline of 40,000 vertices within ±30,000",
          "Stroked.app",
          { "ai.svg" },
          kelbotest::strokedPolyline(40000),
          false },
        { "a drawing of 2,000 triangles across ±10⁶, each a subpath",
          "Subpaths.app",
          { "ai.svg" },
          kelbotest::manySubpaths(2000),
          false },
        { "a drawing of 600,000 shapes",
          "Shapes.app",
          { "ai.svg" },
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
              + QByteArray("<rect width=\"1\" x=\"1\"/>").repeated(600000) + "</svg>",
          false },
        { "an .icns of 64 well-formed entries of 1,024 pixels",
          "Large.app",
          { "ai.icns" },
          icns(repeated("ic10", large)),
          true },
        { "a well-formed .icns of every size", "Full.app", { "ai.icns" }, icns(wellFormed), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 16 * 1024 * 1024) << "under the file cap";
        const QString path = bundle(c.bundle, c.files, c.bytes);
        const QString bare = dir.filePath("Bare." + QFileInfo(path).suffix());
        ASSERT_TRUE(QDir().mkpath(bare));
        const QIcon without = finder.fileIcon(bare, 16);
        ASSERT_TRUE(kelbotest::resetPeakMemory());
        const qint64 before = kelbotest::residentKb("VmRSS:");
        QIcon icon;
        const QList<QByteArray> said = standardErrorLines([&] { icon = finder.fileIcon(path, 16); });
        // A picture of 1,024 pixels, the largest of an .icns, takes 4 MB, and as much again while it is
        // scaled down.
        EXPECT_LT(kelbotest::residentKb("VmHWM:") - before, 12 * 1024 * kelbotest::kPeakFactor)
            << "KB more at the peak";
        // The image readers say each failed decode there.
        EXPECT_LE(said.size(), 1) << said.join('\n').toStdString();
        ASSERT_FALSE(icon.isNull());
        // A drawing is drawn elsewhere, and comes later: until then, the icon of a bundle without one.
        if (QFileInfo(c.files.first()).suffix() == "svg") {
            EXPECT_TRUE(bitmap(icon, 32) == bitmap(without, 32)) << "at once";
            KTRY_VERIFY_WITH_TIMEOUT(!finder.drawingsPending(), 60000);
            icon = finder.fileIcon(path, 16);
        }
        for (const int size : { 16, 32 }) {
            if (c.shown)
                EXPECT_EQ(centre(icon, size), QColor(Qt::red)) << size;
            else
                EXPECT_TRUE(bitmap(icon, size) == bitmap(without, size)) << size;
        }
    }
}

TEST_F(HostileIconTest, EachBitmapComesFromTheEntryMadeForItsSizeAndOnlyItIsKept)
{
    const QString path = bundle("Sized.app", { "ai.icns" },
                                icns({ { "ic09", png(512, Qt::magenta) },
                                       { "ic07", png(128, Qt::yellow) },
                                       { "ic11", png(32, Qt::blue) },
                                       { "icp4", png(16, Qt::green) } }));
    struct Case {
        int points;
        QColor standard; // the n-pixel bitmap
        QColor high; // the 2n-pixel one
    };
    for (const Case& c : { Case { 16, Qt::green, Qt::blue }, Case { 64, Qt::yellow, Qt::yellow },
                           Case { 300, Qt::magenta, Qt::magenta } }) {
        SCOPED_TRACE(c.points);
        const QIcon icon = finder.fileIcon(path, c.points);
        EXPECT_EQ(centre(icon, c.points), c.standard);
        EXPECT_EQ(centre(icon, 2 * c.points), c.high);
        for (const QSize& size : icon.availableSizes()) {
            EXPECT_LE(size.width(), 2 * c.points) << "only the bitmaps drawn are kept";
            EXPECT_LE(size.height(), 2 * c.points);
        }
    }
}

TEST_F(HostileIconTest, EntriesOfTheOldKindShowWithTheirMasks)
{
    // Each channel of a one-colour square in runs of 130, the longest one byte can say.
    const auto oldKind = [](int size, QColor colour) {
        QByteArray bytes;
        for (const int value : { colour.red(), colour.green(), colour.blue() })
            for (int left = size * size; left > 0; left -= 130) {
                bytes += char(qMin(left, 130) + 125);
                bytes += char(value);
            }
        return bytes;
    };
    const QString path = bundle("Old.app", { "ai.icns" },
                                icns({ { "il32", oldKind(32, Qt::blue) },
                                       { "l8mk", QByteArray(32 * 32, '\x80') },
                                       { "is32", oldKind(16, Qt::green) },
                                       { "s8mk", QByteArray(16 * 16, '\xff') } }));
    const QIcon icon = finder.fileIcon(path, 16);
    EXPECT_EQ(centre(icon, 16), QColor(Qt::green));
    const QColor high = centre(icon, 32);
    EXPECT_EQ(high.rgb(), QColor(Qt::blue).rgb());
    EXPECT_NEAR(high.alpha(), 0x80, 1) << "its mask";
}

TEST_F(HostileIconTest, BlocksOfTheOldKindsHoldingPngOrJpeg2000AreNotDecodedAsOldOnes)
{
    // A black 32-pixel square of one bit a pixel, and its mask, opaque.
    const QByteArray old = QByteArray(256, '\xff');
    struct Case {
        const char* name;
        QByteArray before; // in a block of the same type, first
    };
    const Case cases[] = {
        { "a PNG larger than an entry", png(1100, Qt::red) },
        { "JPEG 2000", QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12) + QByteArray(64, '\0') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = bundle(QString("Old %1.app").arg(c.name), { "ai.icns" },
                                    icns({ { "ICN#", c.before }, { "ICN#", old } }));
        QIcon icon;
        const QList<QByteArray> said = standardErrorLines([&] { icon = finder.fileIcon(path, 16); });
        EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        EXPECT_EQ(centre(icon, 32).rgba(), QColor(Qt::black).rgba());
    }
}

// The image data of a one-colour picture, every pixel's bytes this one: each row of each interlacing pass
// as its filter byte (none) and its pixels, counted one by one.
QByteArray imageData(QSize size, int bitsPerPixel, bool interlaced, char pixelByte)
{
    struct Pass {
        int x0, y0, dx, dy;
    };
    const QList<Pass> passes = interlaced
        ? QList<Pass> { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
                        { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } }
        : QList<Pass> { { 0, 0, 1, 1 } };
    QByteArray data;
    for (const Pass& p : passes) {
        int columns = 0;
        for (int x = p.x0; x < size.width(); x += p.dx)
            ++columns;
        if (columns == 0)
            continue;
        for (int y = p.y0; y < size.height(); y += p.dy)
            data += '\0' + QByteArray((qint64(columns) * bitsPerPixel + 7) / 8, pixelByte);
    }
    return data;
}

TEST_F(HostileIconTest, APngIsReadWhenItsImageDataInflatesToWhatItsRowsNeedAndNoMore)
{
    struct Layout {
        int colourType;
        int bitDepth;
        int channels;
    };
    const Layout layouts[] = { { 0, 1, 1 }, { 0, 2, 1 },  { 0, 4, 1 },  { 0, 8, 1 }, { 0, 16, 1 },
                               { 2, 8, 3 }, { 2, 16, 3 }, { 3, 1, 1 },  { 3, 2, 1 }, { 3, 4, 1 },
                               { 3, 8, 1 }, { 4, 8, 2 },  { 4, 16, 2 }, { 6, 8, 4 }, { 6, 16, 4 } };
    // Sizes that leave some interlacing passes empty, or cut them short.
    const QSize sizes[] = { QSize(1, 1), QSize(3, 1), QSize(13, 7) };
    struct Data {
        const char* name;
        qint64 extra; // bytes past what the rows need
        bool ends;
        bool shown;
    };
    const Data variants[] = {
        { "what the rows need", 0, true, true },
        { "and the bound more", PngPicture::kImageDataSlack, true, true },
        { "and one byte past the bound", PngPicture::kImageDataSlack + 1, true, false },
        { "in a stream that does not end", 0, false, false },
    };
    const QString bare = dir.filePath("Bare.scptd");
    ASSERT_TRUE(QDir().mkpath(bare));
    const QImage without = bitmap(finder.fileIcon(bare, 16), 32);
    int made = 0;
    for (const Layout& l : layouts)
        for (const QSize& size : sizes)
            for (const bool interlaced : { false, true })
                for (const Data& d : variants) {
                    SCOPED_TRACE(testing::Message()
                                 << "colour type " << l.colourType << ", depth " << l.bitDepth << ", "
                                 << size.width() << "x" << size.height()
                                 << (interlaced ? ", interlaced, " : ", ") << d.name);
                    // Each pixel white, or the palette's first colour, red.
                    const bool palette = l.colourType == 3;
                    QByteArray stream = deflated(
                        imageData(size, l.channels * l.bitDepth, interlaced, palette ? '\0' : '\xff')
                        + QByteArray(d.extra, '\0'));
                    // Every row there, the checksum that ends it not.
                    if (!d.ends)
                        stream.chop(4);
                    const QString path
                        = bundle(QString("Layout%1.scptd").arg(++made), { "tool.png" },
                                 pngOf(size.width(), size.height(), l.bitDepth, l.colourType, interlaced,
                                       stream, palette ? QByteArray("\xff\0\0", 3) : ""));
                    QIcon icon;
                    const QList<QByteArray> said
                        = standardErrorLines([&] { icon = finder.fileIcon(path, 16); });
                    const QImage shown = bitmap(icon, 32);
                    if (d.shown) {
                        EXPECT_EQ(shown.pixelColor(0, 0).rgba(),
                                  QColor(palette ? Qt::red : Qt::white).rgba());
                        if (d.extra == 0) {
                            EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
                        }
                    } else {
                        EXPECT_TRUE(shown == without);
                    }
                }
}
