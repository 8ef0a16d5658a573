#include "platform/linux/LinuxFinderInfo.h"

#include "platform/linux/DrawingIconHelper.h"
#include "platform/linux/IconFileReader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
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

LinuxFinderInfo::LinuxFinderInfo(QString drawingHelper, int drawingStallMs)
    : m_drawingHelper(std::move(drawingHelper))
    , m_drawingStallMs(drawingStallMs)
{
}

// Kills a helper that still draws.
LinuxFinderInfo::~LinuxFinderInfo() = default;

QString LinuxFinderInfo::defaultDrawingHelper()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Kelbo");
}

bool LinuxFinderInfo::drawingsPending() const
{
    return m_drawings && m_drawings->busy();
}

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
            IconFileReader::BundleIcon own = IconFileReader::bundleIcon(key.first, n);
            if (!own.drawing.isNull())
                drawLater(key.first, n, own.drawing);
            if (own.icon.isNull() && isApplicationBundle(info))
                own.icon = genericApplicationIcon();
            it = m_bundleIcons.insert(key, own.icon);
        }
        if (!it.value().isNull())
            return it.value();
    }
    return iconProvider().icon(info);
}

void LinuxFinderInfo::drawLater(const QString& bundle, int n, const QByteArray& drawing) const
{
    // Without a helper program a drawing keeps the icon its bundle has without it.
    if (m_drawingHelper.isEmpty())
        return;
    if (!m_drawings)
        m_drawings = std::make_unique<DrawingIconHelper>(
            m_drawingHelper, m_drawingStallMs, [this](const QString& key, int size, const QIcon& icon) {
                // One that failed or stopped keeps the icon it has for the run.
                if (icon.isNull())
                    return;
                m_bundleIcons.insert({ key, size }, icon);
                iconChanged(key);
            });
    m_drawings->draw(bundle, n, drawing);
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
