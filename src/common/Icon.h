#pragma once

#include "common/FolderItem.h"

#include <QIcon>
#include <QObject>
#include <QString>

// Finder icons as pictures of n×n points that carry an n×n and a 2n×2n pixel bitmap, so they stay sharp
// on standard and high-resolution displays.
namespace Icon {

// The icon of an existing file, folder or package; a null icon for none and for a missing item. A package's
// icon is made once for the run, and again when a picture that took time to make has come (Changes tells).
QIcon GetIcon(const FolderItem& item, int n);

class Changes : public QObject
{
    Q_OBJECT
signals:
    // GetIcon answers a new icon for the item at this absolute path.
    void iconChanged(const QString& path);
};
Changes& changes();
// Counts the icons changed so far: a copy taken from GetIcon at another count may be out of date.
quint64 generation();
// The icon shown for files of that type.
QIcon GetForFileType(const QString& fileType, int n);
// The system's stop-alert icon.
QIcon GetAlertStop(int n);

} // namespace Icon
