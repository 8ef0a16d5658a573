#include "platform/linux/LinuxFinderInfo.h"

#include "platform/RegularFile.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// In the Finder's label-number order; "grey" is the other spelling some file managers write.
struct LabelName {
    const char* name;
    int index;
};
constexpr std::array<LabelName, 8> kLabelNames { {
    { "gray", 1 },
    { "grey", 1 },
    { "green", 2 },
    { "purple", 3 },
    { "blue", 4 },
    { "yellow", 5 },
    { "red", 6 },
    { "orange", 7 },
} };

// The value of CFBundleIconFile in an XML Info.plist, empty when there is none.
QString bundleIconName(const QString& plistPath)
{
    const std::optional<QByteArray> bytes = RegularFile::read(plistPath);
    if (!bytes)
        return {};
    QXmlStreamReader xml(*bytes);
    bool wanted = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("key"))
            wanted = xml.readElementText() == QLatin1String("CFBundleIconFile");
        else if (wanted && xml.name() == QLatin1String("string"))
            return xml.readElementText();
        else
            wanted = false;
    }
    return {};
}

// An .icns with every size up to 1,024 pixels stays well below this.
constexpr qint64 kMaxIconBytes = 16 * 1024 * 1024;
// A drawing costs time and memory in proportion to its size, whatever size it is drawn at; one made for an
// icon is a small part of this. A larger one is not read.
constexpr qint64 kMaxDrawingBytes = 1024 * 1024;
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

// Qt's .icns reader hands an entry or a mask that starts with either to another reader: a PNG with all its
// chunks, a JPEG 2000 to whatever reader claims its bytes.
constexpr QByteArrayView kPngSignature("\x89PNG\r\n\x1a\n", 8);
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

// The chunks of a PNG that make its picture, up to its end chunk; null when the bytes are no PNG or hold a
// critical chunk of a kind not known here. libpng inflates every compressed text chunk, whatever it holds,
// and Qt keeps them all: the other chunks are dropped unread.
QByteArray pictureChunksOfPng(QByteArrayView bytes)
{
    if (!bytes.startsWith(kPngSignature))
        return {};
    QByteArray kept = kPngSignature.toByteArray();
    for (qsizetype at = kPngSignature.size(); bytes.size() - at >= 12;) {
        const quint32 length = qFromBigEndian<quint32>(bytes.data() + at);
        if (length > quint64(bytes.size() - at - 12))
            break;
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        const qsizetype chunk = 12 + qsizetype(length);
        if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND")
            kept += bytes.sliced(at, chunk);
        else if (!(type.front() & 0x20))
            return {};
        if (type == "IEND")
            break;
        at += chunk;
    }
    return kept;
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

// Qt's drawing reader also reads compressed drawings and loads the pictures a drawing names or embeds, in
// any format: a drawing is read only when it is plain XML without any.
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
            const QByteArray picture = pictureChunksOfPng(data);
            // A PNG's size is in its first chunk, which must come first; no reader is made for one refused.
            if (picture.size() < 24 || picture.mid(12, 4) != "IHDR")
                return {};
            const QSize size(qFromBigEndian<qint32>(picture.constData() + 16),
                             qFromBigEndian<qint32>(picture.constData() + 20));
            if (!fitsAnEntry(size) || !m_budget.spend(size))
                return {};
            FormatReader reader(picture, "png");
            const DecodingLimit limit;
            image = reader->read();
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
    // a picture that does not tell its size may take the whole budget.
    QImage decodePicture(int size)
    {
        const bool drawing = m_format == IconFormat::Svg;
        if (drawing && !isPlainDrawing(m_bytes))
            return {};
        FormatReader reader(drawing ? m_bytes : pictureChunksOfPng(m_bytes), drawing ? "svg" : "png");
        if (!reader->canRead())
            return {};
        const QSize full = reader->size();
        const int largest = int(std::sqrt(double(kIconBudgetBytes / 4)));
        const QSize cost = drawing ? QSize(size, size) : full.isValid() ? full : QSize(largest, largest);
        if (!m_budget.spend(cost))
            return {};
        if (full.isValid() && (full.width() > size || full.height() > size))
            reader->setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
        else if (!full.isValid() && reader->supportsOption(QImageIOHandler::ScaledSize))
            reader->setScaledSize(QSize(size, size));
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

// A bundle shows its own icon: the picture its Info.plist names in Contents/Resources, when this
// platform can read that picture. Each file is read in the format its name gives, never in one its bytes
// suggest. All the files tried share one budget.
QIcon bundleIcon(const QString& path, int n)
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
            const QIcon icon = iconFromBytes(*bytes, format, n, budget);
            if (!icon.isNull())
                return icon;
        }
    }
    return {};
}

// What an application without a readable icon of its own shows: the theme's, else a plain one drawn here.
QIcon genericApplicationIcon()
{
    static const QIcon icon = [] {
        const QIcon themed = QIcon::fromTheme(QStringLiteral("application-x-executable"));
        if (!themed.isNull())
            return themed;
        QIcon drawn;
        for (const int size : { 16, 32, 64, 128 }) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size / 16.0, size / 16.0);
            const QColor frame(74, 84, 100);
            QLinearGradient fill(0, 1, 0, 15);
            fill.setColorAt(0, QColor(150, 164, 186));
            fill.setColorAt(1, QColor(96, 110, 134));
            p.setPen(QPen(frame, 0.75));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
            // A window: the sign of a program rather than a document or a folder.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 5, 8, 6.5));
            p.setBrush(frame);
            p.drawRect(QRectF(4, 5, 8, 1.5));
            p.end();
            drawn.addPixmap(pm);
        }
        return drawn;
    }();
    return icon;
}

bool isApplicationBundle(const QFileInfo& info)
{
    return info.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0;
}

} // namespace

LinuxFinderInfo::LinuxFinderInfo() = default;

LinuxFinderInfo::~LinuxFinderInfo() = default;

QFileIconProvider& LinuxFinderInfo::iconProvider() const
{
    QStyle* style = QApplication::style();
    if (!m_iconProvider || m_iconProviderStyle != style) {
        m_iconProvider = std::make_unique<QFileIconProvider>();
        m_iconProviderStyle = style;
    }
    return *m_iconProvider;
}

int LinuxFinderInfo::labelIndexOfTags(const QByteArray& tags)
{
    for (const QByteArray& raw : tags.split(',')) {
        const QByteArray tag = raw.trimmed();
        for (const LabelName& label : kLabelNames)
            if (tag.compare(label.name, Qt::CaseInsensitive) == 0)
                return label.index;
    }
    return 0;
}

int LinuxFinderInfo::labelIndex(const QString& path) const
{
    const QByteArray native = QFile::encodeName(path);
    QByteArray value(256, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ssize_t n = ::getxattr(native.constData(), "user.xdg.tags", value.data(), value.size());
        if (n >= 0)
            return labelIndexOfTags(value.left(n));
        if (errno != ERANGE)
            return 0;
        const ssize_t needed = ::getxattr(native.constData(), "user.xdg.tags", nullptr, 0);
        if (needed <= 0)
            return 0;
        value.resize(needed);
    }
    return 0;
}

QList<QColor> LinuxFinderInfo::labelColors() const
{
    return {
        QColor(255, 255, 255), // no label
        QColor(168, 168, 168), // gray
        QColor(100, 206, 84), // green
        QColor(189, 128, 220), // purple
        QColor(76, 150, 249), // blue
        QColor(250, 210, 66), // yellow
        QColor(251, 96, 90), // red
        QColor(249, 163, 60), // orange
    };
}

QIcon LinuxFinderInfo::fileIcon(const QString& path, int n) const
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isDir()) {
        // Kept for the run, at the size asked for only: the header shows the served application's icon again
        // at every switch. A bundle without an icon of its own is remembered too.
        const QPair<QString, int> key(info.absoluteFilePath(), n);
        auto it = m_bundleIcons.constFind(key);
        if (it == m_bundleIcons.constEnd()) {
            QIcon own = bundleIcon(key.first, n);
            if (own.isNull() && isApplicationBundle(info))
                own = genericApplicationIcon();
            it = m_bundleIcons.insert(key, own);
        }
        if (!it.value().isNull())
            return it.value();
    }
    return iconProvider().icon(info);
}

QIcon LinuxFinderInfo::fileTypeIcon(const QString& type) const
{
    if (type.compare(QLatin1String("'stop'"), Qt::CaseInsensitive) == 0) {
        const QIcon themed = QIcon::fromTheme(QStringLiteral("dialog-error"));
        if (!themed.isNull())
            return themed;
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    }
    QMimeDatabase db;
    QMimeType mime = db.mimeTypeForName(type);
    if (!mime.isValid())
        mime = db.mimeTypeForFile(QStringLiteral("file.") + type, QMimeDatabase::MatchExtension);
    if (mime.isValid() && !mime.isDefault()) {
        QIcon icon = QIcon::fromTheme(mime.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(mime.genericIconName());
        if (!icon.isNull())
            return icon;
    }
    return iconProvider().icon(QFileIconProvider::File);
}

QString LinuxFinderInfo::displayName(const QString& path) const
{
    return QFileInfo(path).fileName();
}

bool LinuxFinderInfo::isVisible(const QString& path) const
{
    return !QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
}

bool LinuxFinderInfo::isInDesktopTrash(const QString& path) const
{
    // Every trash folder's name holds this; most paths are ruled out without more work.
    if (!path.contains(QLatin1String("Trash")))
        return false;
    const QString clean = QDir::cleanPath(path);
    const auto atOrUnder = [&clean](QStringView folder, qsizetype from) {
        return clean.size() == from + folder.size() || clean.at(from + folder.size()) == QLatin1Char('/');
    };
    // The home trash; a relative XDG_DATA_HOME is invalid and ignored.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.startsWith(QLatin1Char('/')))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString homeTrash = QDir::cleanPath(dataHome + QStringLiteral("/Trash/files"));
    if (clean.startsWith(homeTrash) && atOrUnder(homeTrash, 0))
        return true;
    // The trash folders of other mounts, at the top of the mount.
    const QString uid = QString::number(::getuid());
    for (const QString& trash :
         { QStringLiteral("/.Trash-%1/files").arg(uid), QStringLiteral("/.Trash/%1/files").arg(uid) }) {
        for (qsizetype at = clean.indexOf(trash); at >= 0; at = clean.indexOf(trash, at + 1))
            if (atOrUnder(trash, at))
                return true;
    }
    return false;
}
