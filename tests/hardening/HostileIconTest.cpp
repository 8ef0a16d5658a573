// Bundle icons that are small on disk and huge decoded: a picture is decoded at the size it is shown at, from
// the entry made for that size; one that would take more memory than a fixed budget is refused; and only the
// small result is kept for the run.
#include "platform/linux/LinuxFinderInfo.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const QByteArray kPlist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>CFBundleIconFile</key><string>%1</string></dict></plist>\n";

QByteArray png(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray bigEndian(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// An .icns of the entries given by type, each holding its PNG.
QByteArray icns(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray body;
    for (const auto& [type, data] : entries)
        body += type + bigEndian(quint32(8 + data.size())) + data;
    return "icns" + bigEndian(quint32(8 + body.size())) + body;
}

// Resident memory in KB: now, and at most since the last reset of the peak.
qint64 statusKb(const char* field)
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    clear.write("5");
}

QColor centre(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().pixelColor(size / 2, size / 2);
}

class HostileIconTest : public ::testing::Test
{
protected:
    // A bundle whose Info.plist names an icon of these bytes in Resources.
    QString bundle(const QString& name, const QString& iconFile, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path + "/Contents/Resources"));
        QFile plist(path + "/Contents/Info.plist");
        EXPECT_TRUE(plist.open(QIODevice::WriteOnly));
        plist.write(QByteArray(kPlist).replace("%1", iconFile.toUtf8()));
        QFile icon(path + "/Contents/Resources/" + iconFile);
        EXPECT_TRUE(icon.open(QIODevice::WriteOnly));
        EXPECT_EQ(icon.write(bytes), bytes.size());
        return path;
    }
    QTemporaryDir dir;
    LinuxFinderInfo finder;
};

} // namespace

TEST_F(HostileIconTest, AnIconHugeWhenDecodedCostsLittle)
{
    // 36 MB a picture decoded, a few KB on disk.
    const QByteArray huge = png(3000, Qt::red);
    QList<QPair<QByteArray, QByteArray>> many;
    for (int i = 0; i < 32; ++i)
        many.append({ "ic10", huge });
    struct Case {
        const char* name;
        QString bundle;
        QString iconFile;
        QByteArray bytes;
        bool shown; // drawn at the small size, or refused
    };
    const Case cases[] = {
        { "an .icns of 32 large entries", "Many.app", "ai.icns", icns(many), false },
        { "an .icns whose small entries hold large pictures", "Lying.app", "ai.icns",
          icns({ { "ic11", huge }, { "icp5", huge }, { "ic12", huge } }), false },
        { "a PNG of 6,000 pixels in a script bundle", "Tool.scptd", "tool.png", png(6000, Qt::red), false },
        { "a drawing of 100,000 points", "Drawn.app", "ai.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
          "<rect width=\"100000\" height=\"100000\" fill=\"red\"/></svg>",
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 16 * 1024 * 1024) << "under the file cap";
        const QString path = bundle(c.bundle, c.iconFile, c.bytes);
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        const QIcon icon = finder.fileIcon(path, 16);
        EXPECT_LT(clock.elapsed(), kelbotest::scaledTimeout(1000));
        EXPECT_LT(statusKb("VmHWM:") - before, 50 * 1024) << "KB more at the peak";
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(centre(icon, 16) == QColor(Qt::red), c.shown);
        EXPECT_EQ(centre(icon, 32) == QColor(Qt::red), c.shown);
    }
}

TEST_F(HostileIconTest, EachBitmapComesFromTheEntryMadeForItsSizeAndOnlyItIsKept)
{
    const QString path = bundle("Sized.app", "ai.icns",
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
