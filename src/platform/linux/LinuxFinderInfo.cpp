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
#include <algorithm>
#include <array>
#include <cerrno>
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
// No picture decoded for an icon may take more memory than this (a 2,048-pixel square): an .icns entry of
// 1,024 pixels takes 4 MB, while a small file can describe a picture of gigabytes.
constexpr int kMaxDecodedMegabytes = 16;
// A real .icns holds a dozen entries or so; the rest of a longer one is not looked at.
constexpr int kMaxIconEntries = 64;

// The image readers refuse, while it lives, any picture above the budget, before they allocate it; nested
// readers too (the .icns reader decodes its PNG entries with one).
class DecodingBudget
{
public:
    DecodingBudget()
        : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(kMaxDecodedMegabytes);
    }
    ~DecodingBudget() { QImageReader::setAllocationLimit(m_previous); }
    DecodingBudget(const DecodingBudget&) = delete;
    DecodingBudget& operator=(const DecodingBudget&) = delete;

private:
    int m_previous;
};

// The pixel size an .icns entry is made for, from its type ("ic11", or "xxxx-ic11" for a variant); 0 when
// the type is not known.
int icnsEntrySize(const QByteArray& subType)
{
    static const QHash<QByteArray, int> sizes {
        { "icm#", 16 },  { "ics#", 16 },  { "ics4", 16 },   { "ics8", 16 },  { "is32", 16 },  { "icp4", 16 },
        { "ic04", 16 },  { "ICN#", 32 },  { "icl4", 32 },   { "icl8", 32 },  { "il32", 32 },  { "icp5", 32 },
        { "ic05", 32 },  { "ic11", 32 },  { "ich#", 48 },   { "ich4", 48 },  { "ich8", 48 },  { "ih32", 48 },
        { "icp6", 64 },  { "ic12", 64 },  { "it32", 128 },  { "ic07", 128 }, { "ic08", 256 }, { "ic13", 256 },
        { "ic09", 512 }, { "ic14", 512 }, { "ic10", 1024 },
    };
    return sizes.value(subType.mid(subType.lastIndexOf('-') + 1), 0);
}

// The entries of an .icns in the order to try them for a picture of size pixels: the smallest made for that
// size or more, then the larger ones, then the smaller ones from the largest down, then those of unknown
// size.
QList<int> icnsEntriesFor(QImageReader& reader, int size)
{
    struct Entry {
        int index;
        int size;
    };
    QList<Entry> entries;
    for (int i = 0; i < qMin(reader.imageCount(), kMaxIconEntries); ++i)
        if (reader.jumpToImage(i))
            entries.append({ i, icnsEntrySize(reader.subType()) });
    const auto rank = [size](const Entry& e) {
        if (e.size == 0)
            return std::make_pair(2, 0);
        return e.size >= size ? std::make_pair(0, e.size) : std::make_pair(1, -e.size);
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&rank](const Entry& a, const Entry& b) { return rank(a) < rank(b); });
    QList<int> order;
    for (const Entry& e : entries)
        order.append(e.index);
    return order;
}

// The picture in the bytes at size×size pixels at most, its proportions kept; a null image when there is
// none within the budget. From an .icns the entry nearest that size is taken.
QImage decodeScaled(const QByteArray& bytes, int size)
{
    const DecodingBudget budget;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const auto fit = [size](const QImage& image) {
        if (image.isNull() || (image.width() <= size && image.height() <= size))
            return image;
        return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    if (reader.format() == "icns") {
        // The reader scales a whole entry after decoding it; only the chosen one is decoded.
        for (const int index : icnsEntriesFor(reader, size)) {
            if (!reader.jumpToImage(index))
                continue;
            const QImage image = fit(reader.read());
            if (!image.isNull())
                return image;
        }
        return {};
    }
    // A picture is refused by its size before it is decoded: decoding it even row by row into a small one
    // takes as long as it is large. A drawing is made at the size asked for, whatever size it gives itself.
    const QSize full = reader.size();
    const bool drawing = reader.format() == "svg" || reader.format() == "svgz";
    if (!drawing && full.isValid()
        && qint64(full.width()) * full.height() * 4 > qint64(kMaxDecodedMegabytes) * 1024 * 1024)
        return {};
    if (full.isValid() && (full.width() > size || full.height() > size))
        reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
    else if (!full.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(QSize(size, size));
    return fit(reader.read());
}

// The picture in the bytes as an icon of two bitmaps, for n points on standard and high-resolution displays;
// null when there is no such picture within the budget.
QIcon iconFromBytes(const QByteArray& bytes, int n)
{
    QIcon icon;
    for (const int size : { n, 2 * n }) {
        const QImage image = decodeScaled(bytes, size);
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// A bundle shows its own icon: the picture its Info.plist names in Contents/Resources, when this
// platform can read that picture.
QIcon bundleIcon(const QString& path, int n)
{
    const QDir contents(path + QStringLiteral("/Contents"));
    const QString name = bundleIconName(contents.filePath(QStringLiteral("Info.plist")));
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QDir resources(contents.filePath(QStringLiteral("Resources")));
    for (const QString& candidate : { name, name + QStringLiteral(".icns"), name + QStringLiteral(".png"),
                                      name + QStringLiteral(".svg") }) {
        if (const std::optional<QByteArray> bytes
            = RegularFile::read(resources.filePath(candidate), kMaxIconBytes)) {
            const QIcon icon = iconFromBytes(*bytes, n);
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
