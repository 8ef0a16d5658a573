// Bundle icons, from files that others can hand the user: each read only in the format its name or its
// container gives, at no more cost than the pixels shown need.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

namespace IconFileReader {

// A drawing costs time and memory in proportion to its size, whatever size it is drawn at; one made for an
// icon is a small part of this. A larger one is not read.
inline constexpr qint64 kMaxDrawingBytes = 1024 * 1024;

// A drawing is not read here: its cost follows how far its shapes reach, and the XML reader's how its
// elements and entities are made, not its bytes.
struct BundleIcon {
    QIcon icon; // null when there is none, or it is a drawing
    QByteArray drawing; // the drawing's bytes, to be drawn by drawingPictures() where time is bounded
};

// The picture a bundle's Info.plist names in Contents/Resources, as two bitmaps for n points on standard and
// high-resolution displays; null when there is none this platform can read within bounds, or it is a
// drawing.
BundleIcon bundleIcon(const QString& bundlePath, int n);

// The drawing at each of these pixel sizes, fitting within size×size with its proportions kept; empty when
// it is not plain XML or cannot be drawn within bounds. It may take as long as its shapes reach far, or its
// XML takes to read.
QList<QImage> drawingPictures(const QByteArray& drawing, const QList<int>& sizes);

} // namespace IconFileReader
