#pragma once

#include "common/FolderItem.h"

#include <QIcon>
#include <QString>

// Finder icons as pictures of n×n points that carry an n×n and a 2n×2n pixel bitmap, so they stay sharp
// on standard and high-resolution displays.
namespace Icon {

// The icon of an existing file, folder or package; a null icon for none and for a missing item. A package's
// icon is made once for the run.
QIcon GetIcon(const FolderItem& item, int n);
// The icon shown for files of that type.
QIcon GetForFileType(const QString& fileType, int n);
// The system's stop-alert icon.
QIcon GetAlertStop(int n);

} // namespace Icon
