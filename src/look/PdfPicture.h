#pragma once

#include <QByteArray>
#include <QIcon>
#include <QSize>
#include <QString>

// Pictures drawn from PDF data. A picture is a QIcon that renders the PDF's first page afresh for every
// size and device pixel ratio it is asked for (keeping what it rendered), so it stays sharp on any screen.
// A null QIcon is "no picture". Copies share one document, and QIcon::cacheKey() tells them apart.
namespace PdfPicture {

// A picture from PDF bytes; no picture for empty bytes or data that is not a readable PDF.
QIcon fromData(const QByteArray& pdf);

// A picture from a PDF file; no picture when the file is missing or unreadable.
QIcon open(const QString& path);

// The picture's own size: its page size in points; empty for no picture.
QSize pointSize(const QIcon& picture);

// Draws the picture at its own size with its top-left corner at the point, sharp on the painter's device.
void draw(QPainter& painter, const QPoint& topLeft, const QIcon& picture);

} // namespace PdfPicture
