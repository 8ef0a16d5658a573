#include "common/Icon.h"

#include "platform/FinderInfo.h"
#include "platform/Platform.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace Icon {

namespace {

// One bitmap of size×size pixels, transparent where the icon is not.
QPixmap bitmap(const QIcon& image, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    if (!image.isNull()) {
        QPainter p(&pm);
        image.paint(&p, QRect(0, 0, size, size));
    }
    return pm;
}

QIcon picture(const QIcon& image, int n)
{
    // Made once for each source icon and size: a list shows the same icon of a file type on row after row.
    // An icon that is changed gets a new cache key, so a kept picture is never out of date.
    static QHash<QPair<qint64, int>, QIcon> made;
    constexpr qsizetype kMaxKept = 64;
    const QPair<qint64, int> key(image.cacheKey(), n);
    if (const auto it = made.constFind(key); it != made.constEnd())
        return it.value();
    QIcon result;
    result.addPixmap(bitmap(image, n));
    result.addPixmap(bitmap(image, 2 * n));
    // Sources are few (one per kind of file, the bundles' own); a run that meets more starts again.
    if (made.size() >= kMaxKept)
        made.clear();
    made.insert(key, result);
    return result;
}

// An application's icon is shown anew at every switch to it; made once for the run, it costs no memory each
// time.
QHash<QPair<QString, int>, QIcon>& packages()
{
    static QHash<QPair<QString, int>, QIcon> made;
    return made;
}

quint64 changedSoFar = 0;

void iconChanged(const QString& path)
{
    ++changedSoFar;
    packages().removeIf(
        [&path](const auto& entry) { return QFileInfo(entry.key().first).absoluteFilePath() == path; });
    emit changes().iconChanged(path);
}

} // namespace

Changes& changes()
{
    static Changes notifier;
    return notifier;
}

quint64 generation()
{
    return changedSoFar;
}

QIcon GetIcon(const FolderItem& item, int n)
{
    if (item.isNull() || !item.Exists())
        return {};
    FinderInfo& finder = Platform::finderInfo();
    if (!finder.hasIconChangedHandler())
        finder.setIconChangedHandler(&iconChanged);
    if (!item.IsPackage())
        return picture(finder.fileIcon(item.NativePath(), n), n);
    QHash<QPair<QString, int>, QIcon>& packages = Icon::packages();
    const QPair<QString, int> key(item.NativePath(), n);
    auto it = packages.constFind(key);
    if (it == packages.constEnd())
        it = packages.insert(key, picture(finder.fileIcon(item.NativePath(), n), n));
    return it.value();
}

QIcon GetForFileType(const QString& fileType, int n)
{
    return picture(Platform::finderInfo().fileTypeIcon(fileType), n);
}

QIcon GetAlertStop(int n)
{
    return GetForFileType(QStringLiteral("'stop'"), n);
}

} // namespace Icon
