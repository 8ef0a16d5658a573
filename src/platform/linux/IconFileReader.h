// Bundle icons, from files that others can hand the user: each read only in the format its name or its
// container gives, at no more cost than the pixels shown need.
#pragma once

#include <QIcon>
#include <QString>

namespace IconFileReader {

// The picture a bundle's Info.plist names in Contents/Resources, as two bitmaps for n points on standard and
// high-resolution displays; null when there is none this platform can read within bounds.
QIcon bundleIcon(const QString& bundlePath, int n);

} // namespace IconFileReader
