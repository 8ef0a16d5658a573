#include "common/Icon.h"

#include "platform/FinderInfo.h"
#include "platform/Platform.h"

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
    QIcon result;
    result.addPixmap(bitmap(image, n));
    result.addPixmap(bitmap(image, 2 * n));
    return result;
}

} // namespace

QIcon GetIcon(const FolderItem& item, int n)
{
    if (item.isNull() || !item.Exists())
        return {};
    if (!item.IsPackage())
        return picture(Platform::finderInfo().fileIcon(item.NativePath(), n), n);
    // An application's icon is shown anew at every switch to it; made once for the run, it costs no
    // memory each time.
    static QHash<QPair<QString, int>, QIcon> packages;
    const QPair<QString, int> key(item.NativePath(), n);
    auto it = packages.constFind(key);
    if (it == packages.constEnd())
        it = packages.insert(key, picture(Platform::finderInfo().fileIcon(item.NativePath(), n), n));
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
