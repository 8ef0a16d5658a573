// The renderer module: Qt PDF behind PdfRenderer. Built apart from Kelbo and loaded when a picture is
// first drawn or measured.
#include "look/PdfRenderer.h"

#include <QBuffer>
#include <QObject>
#include <QPdfDocument>

namespace {

class QtPdfPage : public PdfRenderer::Page
{
public:
    bool load(const QByteArray& data)
    {
        m_bytes = data;
        m_buffer.setBuffer(&m_bytes);
        if (!m_buffer.open(QIODevice::ReadOnly))
            return false;
        m_pdf.load(&m_buffer);
        return m_pdf.status() == QPdfDocument::Status::Ready && m_pdf.pageCount() >= 1;
    }

    QSizeF pointSize() const override { return m_pdf.pagePointSize(0); }
    QImage render(const QSize& pixels) override { return m_pdf.render(0, pixels); }

private:
    // The document reads the buffer, which reads the bytes: members go in the reverse order.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_pdf { nullptr };
};

} // namespace

class QtPdfRenderer : public QObject, public PdfRenderer
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KelboPdfRenderer_iid)
    Q_INTERFACES(PdfRenderer)

public:
    std::unique_ptr<Page> open(const QByteArray& pdf) override
    {
        auto page = std::make_unique<QtPdfPage>();
        if (!page->load(pdf))
            return nullptr;
        return page;
    }
};

#include "QtPdfRenderer.moc"
