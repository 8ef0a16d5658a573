#include "common/Icon.h"

#include "platform/FinderInfo.h"
#include "platform/Platform.h"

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
    return picture(Platform::finderInfo().fileIcon(item.NativePath()), n);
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
