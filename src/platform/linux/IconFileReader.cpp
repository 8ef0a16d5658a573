#include "platform/linux/IconFileReader.h"

#include "platform/PropertyList.h"
#include "platform/RegularFile.h"
#include "platform/linux/PngPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>

namespace {

// The text of CFBundleIconFile in the Info.plist, empty when there is none or the file is not a property
// list.
QString bundleIconName(const QString& plistPath)
{
    const std::optional<QVariantMap> dict = PropertyList::readFile(plistPath);
    const QVariant name = dict ? dict->value(QStringLiteral("CFBundleIconFile")) : QVariant();
    return name.typeId() == QMetaType::QString ? name.toString() : QString();
}

// An .icns with every size up to 1,024 pixels stays well below this.
constexpr qint64 kMaxIconBytes = 16 * 1024 * 1024;
// No picture decoded for an icon may take more memory than this (a 2,048-pixel square): an .icns entry of
// 1,024 pixels takes 4 MB, while a small file can describe a picture of gigabytes.
constexpr int kMaxDecodedMegabytes = 16;
// The pixels decoded for one icon, four bytes each, summed over every attempt: both bitmaps, every entry
// tried and every candidate file. One picture of the largest size fits; a file that makes the decoder work
// in full and then fail, entry after entry, gets no more than this.
constexpr qint64 kIconBudgetBytes = qint64(kMaxDecodedMegabytes) * 1024 * 1024;
// No .icns type is made for more than this; an entry that holds a larger picture is not decoded.
constexpr int kMaxIcnsEntryPixels = 1024;
// A real .icns holds a dozen entries and a few other blocks; the rest of a longer one is not looked at.
constexpr int kMaxIcnsBlocks = 64;

// The image readers refuse, while it lives, any picture above the largest size, before they allocate it;
// nested readers too.
class DecodingLimit
{
public:
    DecodingLimit()
        : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(kMaxDecodedMegabytes);
    }
    ~DecodingLimit() { QImageReader::setAllocationLimit(m_previous); }
    DecodingLimit(const DecodingLimit&) = delete;
    DecodingLimit& operator=(const DecodingLimit&) = delete;

private:
    int m_previous;
};

// What one icon may still decode. A picture that fails once decoded spends the rest: its file is broken, and
// every other try would cost as much again and say so on standard error.
class IconBudget
{
public:
    // True, with its pixels counted, when a picture of that size fits in what is left.
    bool spend(QSize size)
    {
        if (size.isEmpty())
            return false;
        const qint64 bytes = qint64(size.width()) * size.height() * 4;
        if (bytes > m_left)
            return false;
        m_left -= bytes;
        return true;
    }
    void spendAll() { m_left = 0; }
    bool exhausted() const { return m_left == 0; }

private:
    qint64 m_left = kIconBudgetBytes;
};

// The pixel size an .icns entry is made for, from its type; 0 when the type is not an icon's.
int icnsEntrySize(QByteArrayView type)
{
    static const QHash<QByteArray, int> sizes {
        { "icm#", 16 },  { "ics#", 16 },  { "ics4", 16 },   { "ics8", 16 },  { "is32", 16 },  { "icp4", 16 },
        { "ic04", 16 },  { "ICN#", 32 },  { "icl4", 32 },   { "icl8", 32 },  { "il32", 32 },  { "icp5", 32 },
        { "ic05", 32 },  { "ic11", 32 },  { "ich#", 48 },   { "ich4", 48 },  { "ich8", 48 },  { "ih32", 48 },
        { "icp6", 64 },  { "ic12", 64 },  { "it32", 128 },  { "ic07", 128 }, { "ic08", 256 }, { "ic13", 256 },
        { "ic09", 512 }, { "ic14", 512 }, { "ic10", 1024 },
    };
    return sizes.value(type.toByteArray(), 0);
}

// The kinds from before PNG entries, whose masks are entries of their own; Qt's .icns reader decodes them.
bool isLegacyIcnsType(QByteArrayView type)
{
    static const QList<QByteArray> types { "icm#", "ics#", "ics4", "ics8", "is32", "ICN#", "icl4",
                                           "icl8", "il32", "ich#", "ich4", "ich8", "ih32", "it32" };
    return types.contains(type.toByteArray());
}

bool isIcnsMaskType(QByteArrayView type)
{
    static const QList<QByteArray> types { "s8mk", "l8mk", "h8mk", "t8mk", "icm#", "ics#", "ICN#", "ich#" };
    return types.contains(type.toByteArray());
}

// Qt's .icns reader hands any block that starts with a PNG's signature or this to another reader, masks too:
// a PNG with all its chunks, a JPEG 2000 to whatever reader claims its bytes.
constexpr QByteArrayView kPngSignature = PngPicture::kSignature;
constexpr QByteArrayView kJpeg2000Signature("\0\0\0\x0cjP  \r\n\x87\n", 12);

// The formats an icon file comes in, by the file's name: an .icns whatever else it is called, as the name
// in an Info.plist is most often given without its extension.
enum class IconFormat { Icns, Png, Svg };

IconFormat iconFormatOfName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return IconFormat::Png;
    if (suffix.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        return IconFormat::Svg;
    return IconFormat::Icns;
}

// A reader of the bytes in that format alone: given a format, Qt's readers would otherwise fall back on any
// reader that claims the bytes.
class FormatReader
{
public:
    FormatReader(const QByteArray& bytes, const char* format)
        : m_bytes(bytes)
    {
        m_buffer.setBuffer(&m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setAutoDetectImageFormat(false);
        m_reader.setDevice(&m_buffer);
        m_reader.setFormat(format);
    }
    QImageReader* operator->() { return &m_reader; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QImageReader m_reader;
};

// Qt's drawing reader inflates a compressed drawing whole, and loads the pictures a drawing names or embeds,
// in any format: a drawing is read only when it is plain XML without any. An XML error refuses it, and so a
// compressed one, at its first byte.
bool isPlainDrawing(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("image"))
            return false;
    return !xml.hasError();
}

QByteArray bigEndian32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The pictures of one icon file at the sizes asked for, each decoded within the icon's budget. From an
// .icns only the entry nearest each size is decoded (another only when that one cannot be read at all); the
// last picture decoded is kept, as the next size often takes it too.
class IconFile
{
public:
    IconFile(const QByteArray& bytes, IconFormat format, IconBudget& budget)
        : m_bytes(bytes)
        , m_budget(budget)
        , m_format(format)
    {
        if (m_format == IconFormat::Icns)
            readIcnsBlocks();
    }

    // The picture at size×size pixels at most, its proportions kept; null when there is none within the
    // budget. Asked for the larger size first, a plain picture is decoded once.
    QImage at(int size)
    {
        if (m_format == IconFormat::Icns)
            return icnsAt(size);
        if (m_keptFor == 0) {
            m_keptFor = size;
            m_kept = decodePicture(size);
        }
        return fit(m_kept, size);
    }

private:
    struct Entry {
        QByteArray type;
        qsizetype offset; // of its data
        qsizetype length;
        int size; // made for
        bool refused = false; // not to be tried again
    };

    static QImage fit(const QImage& image, int size)
    {
        if (image.isNull() || (image.width() <= size && image.height() <= size))
            return image;
        return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    // The top-level blocks: the icon entries (state variants and the dark version are not looked at) and
    // the masks of the old kinds.
    void readIcnsBlocks()
    {
        if (m_bytes.size() < 8 || !m_bytes.startsWith("icns"))
            return;
        const qsizetype end
            = qMin<qsizetype>(m_bytes.size(), qFromBigEndian<quint32>(m_bytes.constData() + 4));
        for (qsizetype at = 8, blocks = 0; at + 8 <= end && blocks < kMaxIcnsBlocks; ++blocks) {
            const QByteArrayView type(m_bytes.constData() + at, 4);
            const quint32 length = qFromBigEndian<quint32>(m_bytes.constData() + at + 4);
            if (length < 8 || length > quint64(end - at))
                break;
            const QByteArrayView data(m_bytes.constData() + at + 8, length - 8);
            if (isIcnsMaskType(type) && !data.startsWith(kPngSignature)
                && !data.startsWith(kJpeg2000Signature))
                m_masks += m_bytes.mid(at, length);
            if (const int size = icnsEntrySize(type))
                m_entries.append({ type.toByteArray(), at + 8, qsizetype(length) - 8, size, false });
            at += length;
        }
    }

    // The entries in the order to try them for a picture of size pixels: the smallest made for that size or
    // more, then the smaller ones from the largest down.
    QList<qsizetype> icnsOrder(int size) const
    {
        QList<qsizetype> order;
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            order.append(i);
        const auto rank = [this, size](qsizetype i) {
            const int s = m_entries.at(i).size;
            return s >= size ? std::make_pair(0, s) : std::make_pair(1, -s);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&rank](qsizetype a, qsizetype b) { return rank(a) < rank(b); });
        return order;
    }

    QImage icnsAt(int size)
    {
        for (const qsizetype i : icnsOrder(size)) {
            if (m_budget.exhausted())
                break;
            if (m_entries.at(i).refused)
                continue;
            if (i != m_keptEntry) {
                m_kept = decodeEntry(m_entries.at(i));
                m_keptEntry = i;
            }
            if (!m_kept.isNull())
                return fit(m_kept, size);
            m_entries[i].refused = true;
        }
        return {};
    }

    // The entry's picture; null, at no cost, for one this system cannot read, larger than an entry may be or
    // beyond the budget. One that fails once decoded spends the budget. Entries are PNGs or of the old kinds;
    // those in JPEG 2000, and whatever else, are not read.
    QImage decodeEntry(const Entry& e)
    {
        const QByteArray data = QByteArray::fromRawData(m_bytes.constData() + e.offset, e.length);
        QImage image;
        if (data.startsWith(kPngSignature)) {
            // No reader is made for one refused by its header.
            const std::optional<PngPicture::Header> header = PngPicture::header(data);
            if (!header || !fitsAnEntry(header->size) || !m_budget.spend(header->size))
                return {};
            image = decodePng(data, *header);
        } else if (isLegacyIcnsType(e.type) && !data.startsWith(kJpeg2000Signature)) {
            // Four bytes a pixel at most, and the padding some writers put before a compressed one.
            if (data.size() > qsizetype(e.size) * e.size * 4 + 4 || !m_budget.spend(QSize(e.size, e.size)))
                return {};
            image = decodeLegacyEntry(e, data);
        } else {
            return {};
        }
        if (image.isNull())
            m_budget.spendAll();
        return image;
    }

    static bool fitsAnEntry(QSize size)
    {
        return size.isValid() && size.width() <= kMaxIcnsEntryPixels && size.height() <= kMaxIcnsEntryPixels;
    }

    // Qt's reader takes the entry in an .icns of its own, with the masks it may need.
    QImage decodeLegacyEntry(const Entry& e, const QByteArray& data) const
    {
        QByteArray body = m_masks;
        if (!isIcnsMaskType(e.type))
            body += e.type + bigEndian32(quint32(8 + data.size())) + data;
        FormatReader reader("icns" + bigEndian32(quint32(8 + body.size())) + body, "icns");
        const DecodingLimit limit;
        for (int i = 0; i < reader->imageCount(); ++i)
            if (reader->jumpToImage(i) && reader->subType() == e.type)
                return reader->read();
        return {};
    }

    // A picture is refused by its size before it is decoded: decoding it even row by row into a small one
    // takes as long as it is large. A drawing is made at the size asked for, whatever size it gives itself;
    // one that does not tell its size may take the whole budget.
    QImage decodePicture(int size)
    {
        if (m_format == IconFormat::Png) {
            const std::optional<PngPicture::Header> header = PngPicture::header(m_bytes);
            if (!header || !m_budget.spend(header->size))
                return {};
            return decodePng(m_bytes, *header, size);
        }
        if (!isPlainDrawing(m_bytes))
            return {};
        FormatReader reader(m_bytes, "svg");
        if (!reader->canRead() || !m_budget.spend(QSize(size, size)))
            return {};
        const QSize full = reader->size();
        if (full.isValid() && (full.width() > size || full.height() > size))
            reader->setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
        else if (!full.isValid() && reader->supportsOption(QImageIOHandler::ScaledSize))
            reader->setScaledSize(QSize(size, size));
        return read(reader);
    }

    // A PNG whose pixels the budget has taken, scaled to fit size×size pixels when given. Its image data is
    // inflated once, within bounds, before libpng inflates it all.
    QImage decodePng(QByteArrayView png, const PngPicture::Header& header, int size = 0)
    {
        if (!PngPicture::imageDataFits(png, header)) {
            m_budget.spendAll();
            return {};
        }
        FormatReader reader(PngPicture::pictureChunks(png), "png");
        if (size > 0 && (header.size.width() > size || header.size.height() > size))
            reader->setScaledSize(header.size.scaled(size, size, Qt::KeepAspectRatio));
        return read(reader);
    }

    QImage read(FormatReader& reader)
    {
        const DecodingLimit limit;
        const QImage image = reader->read();
        if (image.isNull())
            m_budget.spendAll();
        return image;
    }

    const QByteArray& m_bytes;
    IconBudget& m_budget;
    const IconFormat m_format;
    QList<Entry> m_entries;
    QByteArray m_masks;
    QImage m_kept; // the last picture decoded
    qsizetype m_keptEntry = -1; // its entry, from an .icns
    int m_keptFor = 0; // the size it was decoded for, from a file that is not an .icns
};

// The picture in the bytes as an icon of two bitmaps, for n points on standard and high-resolution displays;
// null when there is no such picture within the budget.
QIcon iconFromBytes(const QByteArray& bytes, IconFormat format, int n, IconBudget& budget)
{
    IconFile file(bytes, format, budget);
    QIcon icon;
    for (const int size : { 2 * n, n }) {
        const QImage image = file.at(size);
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

// Each file is read in the format its name gives, never in one its bytes suggest. All the files tried share
// one budget. A drawing ends the search: it is drawn, and checked to be plain XML, elsewhere, as even
// reading it can cost more than its bytes.
IconFileReader::BundleIcon IconFileReader::bundleIcon(const QString& path, int n)
{
    const QDir contents(path + QStringLiteral("/Contents"));
    const QString name = bundleIconName(contents.filePath(QStringLiteral("Info.plist")));
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QDir resources(contents.filePath(QStringLiteral("Resources")));
    IconBudget budget;
    for (const QString& candidate : { name, name + QStringLiteral(".icns"), name + QStringLiteral(".png"),
                                      name + QStringLiteral(".svg") }) {
        if (budget.exhausted())
            break;
        const IconFormat format = iconFormatOfName(candidate);
        if (const std::optional<QByteArray> bytes
            = RegularFile::read(resources.filePath(candidate),
                                format == IconFormat::Svg ? kMaxDrawingBytes : kMaxIconBytes)) {
            if (format == IconFormat::Svg)
                return { QIcon(), *bytes };
            const QIcon icon = iconFromBytes(*bytes, format, n, budget);
            if (!icon.isNull())
                return { icon, {} };
        }
    }
    return {};
}

QList<QImage> IconFileReader::drawingPictures(const QByteArray& drawing, const QList<int>& sizes)
{
    if (drawing.size() > kMaxDrawingBytes)
        return {};
    IconBudget budget;
    IconFile file(drawing, IconFormat::Svg, budget);
    QList<QImage> pictures;
    for (const int size : sizes) {
        const QImage image = file.at(size);
        if (image.isNull())
            return {};
        pictures.append(image);
    }
    return pictures;
}
