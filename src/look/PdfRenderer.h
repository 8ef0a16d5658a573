#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QtPlugin>
#include <memory>

// Draws PDF pages. Qt PDF is large and slow to load, and a run may never show a picture (Kelbo starts
// before Illustrator), so the renderer lives in a module of its own that the pictures load on first use.
class PdfRenderer
{
public:
    // The first page of one document.
    class Page
    {
    public:
        virtual ~Page() = default;
        // Its size in points.
        virtual QSizeF pointSize() const = 0;
        // The page drawn at exactly this many pixels; a null image when it can't be drawn.
        virtual QImage render(const QSize& pixels) = 0;
    };

    virtual ~PdfRenderer() = default;
    // The first page of the data; none when the data is not a readable PDF with at least one page.
    virtual std::unique_ptr<Page> open(const QByteArray& pdf) = 0;
};

#define KelboPdfRenderer_iid "com.velmora.Kelbo.PdfRenderer/1.0"
Q_DECLARE_INTERFACE(PdfRenderer, KelboPdfRenderer_iid)
