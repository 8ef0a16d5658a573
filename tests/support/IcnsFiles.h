// Icon files made in memory: one-colour PNGs and the .icns container that holds them, and two pictures that
// are small on disk and costly to read.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QtEndian>
#include <zlib.h>

namespace kelbotest {

inline QByteArray png(int size, QColor colour = Qt::red)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The PNG without its end chunk: every row decodes, and then the picture fails.
inline QByteArray withoutEnd(const QByteArray& png)
{
    return png.left(png.lastIndexOf("IEND") - 4);
}

inline QByteArray bigEndian32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The PNG with, after its header, this many compressed text chunks that each inflate to that many bytes.
inline QByteArray withTextChunks(const QByteArray& png, int chunks, qsizetype inflatedBytes)
{
    const QByteArray text(inflatedBytes, 'a');
    uLongf length = compressBound(uLong(text.size()));
    QByteArray deflated(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &length,
              reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()), 9);
    deflated.truncate(qsizetype(length));
    const QByteArray body = "zTXt" + QByteArray("Comment\0\0", 9) + deflated;
    const QByteArray chunk = bigEndian32(quint32(body.size() - 4)) + body
        + bigEndian32(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    const qsizetype afterHeader = 8 + 25;
    return png.left(afterHeader) + chunk.repeated(chunks) + png.mid(afterHeader);
}

// A grey progressive JPEG of size×size pixels made of this many scans without data: each costs its decoder a
// pass over every block, ten bytes of file each.
inline QByteArray manyPassJpeg(int size, int scans)
{
    QByteArray bytes("\xff\xd8", 2);
    bytes += QByteArray("\xff\xdb\x00\x43\x00", 5) + QByteArray(64, '\x01');
    const QByteArray side = QByteArray(1, char(size >> 8)) + char(size & 0xff);
    bytes += QByteArray("\xff\xc2\x00\x0b\x08", 5) + side + side + QByteArray("\x01\x01\x11\x00", 4);
    // One code, of one bit, for a difference of zero.
    bytes += QByteArray("\xff\xc4\x00\x14\x00\x01", 6) + QByteArray(15, '\0') + QByteArray(1, '\0');
    bytes += QByteArray("\xff\xda\x00\x08\x01\x01\x00\x00\x00\x00", 10).repeated(scans);
    return bytes + QByteArray("\xff\xd9", 2);
}

// An .icns of the entries given by type, each holding its picture.
inline QByteArray icns(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray body;
    for (const auto& [type, data] : entries)
        body += type + bigEndian32(quint32(8 + data.size())) + data;
    return "icns" + bigEndian32(quint32(8 + body.size())) + body;
}

} // namespace kelbotest
