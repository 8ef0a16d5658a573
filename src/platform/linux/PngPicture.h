// What of a PNG from outside is handed to a decoder: its picture's chunks alone, and only once its image data
// is known to inflate to no more than its pixels need. libpng inflates every compressed text chunk, and the
// whole image data stream however long it goes on past the last row, only warning about it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <optional>

namespace PngPicture {

inline constexpr QByteArrayView kSignature("\x89PNG\r\n\x1a\n", 8);

struct Header {
    QSize size;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
};

// The header chunk, which must come first; nullopt when it does not or holds values no PNG may have.
std::optional<Header> header(QByteArrayView png);

// Image data past the last row, which libpng passes over, accepted up to this many bytes.
inline constexpr qint64 kImageDataSlack = 1024;

// True when the image data chunks, in turn, hold one zlib stream that ends and inflates to no more than the
// header's pixels need and a small bound. Inflated in small steps into one small buffer, and no further than
// that bound: it costs no more than the pixels would.
bool imageDataFits(QByteArrayView png, const Header& header);

// The chunks that make the picture, up to the end chunk; null when the bytes are no PNG or hold a critical
// chunk of a kind not known here. Qt keeps every text chunk that libpng inflates: the other chunks are
// dropped unread.
QByteArray pictureChunks(QByteArrayView png);

} // namespace PngPicture
