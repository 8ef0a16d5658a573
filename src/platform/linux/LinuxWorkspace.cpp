#include "platform/linux/LinuxWorkspace.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool LinuxWorkspace::isPackage(const QString& path) const
{
    // Linux has no packages of its own; Mac bundles copied here keep their bundle extensions.
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QString ext = info.suffix();
    for (const char* e : {"app", "scptd", "bundle", "plugin", "framework", "pkg", "rtfd"})
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool LinuxWorkspace::revealInFileManager(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}
