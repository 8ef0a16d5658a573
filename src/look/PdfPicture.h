#pragma once

#include <QByteArray>
#include <QIcon>
#include <QSize>
#include <QString>
#include <memory>

// Pictures drawn from PDF data. A picture is a QIcon that renders the PDF's first page afresh for every
// size and device pixel ratio it is asked for (keeping what it rendered), so it stays sharp on any screen.
// A null QIcon is "no picture". Copies share one document, and QIcon::cacheKey() tells them apart.
// The data is parsed when the picture is first drawn, measured or tested for isNull(), not when it is made:
// start-up makes many pictures that a run may never show.
namespace PdfPicture {

// A picture from PDF bytes; no picture for empty bytes or data that is not a readable PDF.
QIcon fromData(const QByteArray& pdf);

// A picture from a PDF file; no picture when the file is missing or unreadable.
QIcon open(const QString& path);

// The picture's own size: its page size in points; empty for no picture.
QSize pointSize(const QIcon& picture);

// Draws the picture at its own size with its top-left corner at the point, sharp on the painter's device.
void draw(QPainter& painter, const QPoint& topLeft, const QIcon& picture);

class Document;

// A picture of a file for an owner that keeps it and tries the file again while its data proves unreadable.
// Asking the picture itself (isNull) would parse the data there and then; this asks what is known so far.
class Kept
{
public:
    Kept() = default;

    const QIcon& picture() const { return m_picture; }
    // No picture, or one whose data was found unreadable when it was first used.
    bool provedUnreadable() const;

private:
    friend Kept keep(const QString& path);
    QIcon m_picture;
    std::shared_ptr<const Document> m_document;
};

// The picture of a PDF file, to keep.
Kept keep(const QString& path);

} // namespace PdfPicture
