// Icon files made in memory: one-colour PNGs, PNGs made by hand, the .icns container that holds them, and
// pictures that are small on disk and costly to read.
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

// The bytes as one zlib stream, or with windowBits 31 as a gzip file.
inline QByteArray deflated(const QByteArray& bytes, int windowBits = 15)
{
    z_stream z {};
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    return bigEndian32(quint32(data.size())) + body
        + bigEndian32(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

// A PNG made by hand from its header's values and its image data, already compressed; a palette picture's
// colours go in its PLTE chunk.
inline QByteArray pngOf(int width, int height, int bitDepth, int colourType, bool interlaced,
                        const QByteArray& imageData, const QByteArray& palette = {})
{
    QByteArray header = bigEndian32(quint32(width)) + bigEndian32(quint32(height));
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(2, '\0');
    header += char(interlaced ? 1 : 0);
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
    if (!palette.isEmpty())
        png += pngChunk("PLTE", palette);
    return png + pngChunk("IDAT", imageData) + pngChunk("IEND", {});
}

// A PNG of one red pixel whose image data, after the five bytes the pixel needs, goes on with zeros until it
// inflates to that many MB: about 1 KB of file a MB. Made of one compressed MB repeated, each copy starting
// afresh, and a checksum that counts them all.
inline QByteArray pngInflatingTo(int megabytes)
{
    const QByteArray pixel("\0\xff\0\0\xff", 5);
    const QByteArray zeros(1024 * 1024, '\0');
    z_stream z {};
    deflateInit(&z, 9);
    const auto deflateMore = [&z](const QByteArray& in, int flush) {
        QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.truncate(out.size() - qsizetype(z.avail_out));
        return out;
    };
    QByteArray stream = deflateMore(pixel, Z_FULL_FLUSH);
    stream += deflateMore(zeros, Z_FULL_FLUSH).repeated(megabytes);
    QByteArray end = deflateMore({}, Z_FINISH);
    deflateEnd(&z);
    uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(pixel.constData()), 5);
    const uLong adlerOfZeros = adler32(adler32(0, nullptr, 0),
                                       reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()));
    for (int i = 0; i < megabytes; ++i)
        adler = adler32_combine(adler, adlerOfZeros, z_off_t(zeros.size()));
    end.replace(end.size() - 4, 4, bigEndian32(quint32(adler)));
    return pngOf(1, 1, 8, 6, false, stream + end);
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
