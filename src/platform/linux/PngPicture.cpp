#include "platform/linux/PngPicture.h"

#include <QtEndian>
#include <array>
#include <zlib.h>

namespace PngPicture {

namespace {

// Calls f(type, data) for each whole chunk in turn until it returns false; a chunk cut short ends the walk.
template<typename F>
void forEachChunk(QByteArrayView png, F&& f)
{
    for (qsizetype at = kSignature.size(); png.size() - at >= 12;) {
        const quint32 length = qFromBigEndian<quint32>(png.data() + at);
        if (length > quint64(png.size() - at - 12))
            return;
        if (!f(png.sliced(at + 4, 4), png.sliced(at + 8, length)))
            return;
        at += 12 + qsizetype(length);
    }
}

int channels(int colourType)
{
    switch (colourType) {
    case 0: // grey
    case 3: // palette
        return 1;
    case 4: // grey and alpha
        return 2;
    case 2: // colour
        return 3;
    case 6: // colour and alpha
        return 4;
    }
    return 0;
}

bool validDepth(int colourType, int depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    }
    return false;
}

// Each row is a filter byte and its pixels packed to whole bytes; an interlaced picture is seven smaller
// ones, each made of every dx-th pixel from x0 of every dy-th row from y0, none of which has rows when it is
// empty.
qint64 imageDataBytes(const Header& h)
{
    const qint64 bits = qint64(channels(h.colourType)) * h.bitDepth;
    const auto bytes = [bits](qint64 width, qint64 height) {
        return width == 0 ? 0 : height * (1 + (width * bits + 7) / 8);
    };
    if (!h.interlaced)
        return bytes(h.size.width(), h.size.height());
    struct Pass {
        int x0, y0, dx, dy;
    };
    constexpr std::array<Pass, 7> passes { {
        { 0, 0, 8, 8 },
        { 4, 0, 8, 8 },
        { 0, 4, 4, 8 },
        { 2, 0, 4, 4 },
        { 0, 2, 2, 4 },
        { 1, 0, 2, 2 },
        { 0, 1, 1, 2 },
    } };
    const auto count = [](qint64 length, int from, int step) {
        return length > from ? (length - from + step - 1) / step : 0;
    };
    qint64 total = 0;
    for (const Pass& p : passes)
        total += bytes(count(h.size.width(), p.x0, p.dx), count(h.size.height(), p.y0, p.dy));
    return total;
}

} // namespace

std::optional<Header> header(QByteArrayView png)
{
    // No decoder takes a side longer than this; it keeps the sums above far from overflowing.
    constexpr quint32 kMaxSide = 1 << 24;
    if (png.size() < 8 + 8 + 13 || !png.startsWith(kSignature))
        return std::nullopt;
    const char* chunk = png.data() + 8;
    if (qFromBigEndian<quint32>(chunk) != 13 || QByteArrayView(chunk + 4, 4) != "IHDR")
        return std::nullopt;
    const quint32 width = qFromBigEndian<quint32>(chunk + 8);
    const quint32 height = qFromBigEndian<quint32>(chunk + 12);
    const int depth = quint8(chunk[16]);
    const int colourType = quint8(chunk[17]);
    const int compression = quint8(chunk[18]);
    const int filter = quint8(chunk[19]);
    const int interlace = quint8(chunk[20]);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || !validDepth(colourType, depth)
        || compression != 0 || filter != 0 || interlace > 1)
        return std::nullopt;
    return Header { QSize(int(width), int(height)), depth, colourType, interlace == 1 };
}

bool imageDataFits(QByteArrayView png, const Header& header)
{
    const qint64 allowed = imageDataBytes(header) + kImageDataSlack;
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::array<Bytef, 16 * 1024> out;
    qint64 inflated = 0;
    int status = Z_OK;
    forEachChunk(png, [&](QByteArrayView type, QByteArrayView data) {
        if (type == "IEND")
            return false;
        if (type != "IDAT")
            return true;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = uInt(data.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            inflated += qint64(out.size() - stream.avail_out);
        } while (status == Z_OK && inflated <= allowed && (stream.avail_in > 0 || stream.avail_out == 0));
        // Out of input, with nothing left to give: the stream goes on in the next chunk.
        if (status == Z_BUF_ERROR)
            status = Z_OK;
        return status == Z_OK && inflated <= allowed;
    });
    inflateEnd(&stream);
    return status == Z_STREAM_END && inflated <= allowed;
}

QByteArray pictureChunks(QByteArrayView png)
{
    if (!png.startsWith(kSignature))
        return {};
    QByteArray kept = kSignature.toByteArray();
    bool known = true;
    forEachChunk(png, [&](QByteArrayView type, QByteArrayView data) {
        if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND")
            kept += QByteArrayView(data.data() - 8, data.size() + 12);
        else if (!(type.front() & 0x20))
            known = false;
        return known && type != "IEND";
    });
    return known ? kept : QByteArray();
}

} // namespace PngPicture
