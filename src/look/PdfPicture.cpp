#include "look/PdfPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPdfDocument>
#include <QPixmap>
#include <memory>

namespace {

const QString kEngineKey = QStringLiteral("KelboPdfPicture");

// One loaded document; the engines of all copies of a picture share it.
struct Document {
    Document();
    ~Document();

    bool load(const QByteArray& pdf);
    QPixmap render(const QSize& pixels);
    void release();

    QByteArray bytes;
    QSize points;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfDocument> pdf;
    QHash<quint64, QPixmap> rendered;
};

// Pictures live in module state for the whole run, but the PDF library and the pixmaps must be let go
// while the application object still exists; its destruction releases every document.
QList<Document*>& liveDocuments()
{
    // Never destroyed: documents held in static storage unregister after static destruction began.
    static auto* documents = new QList<Document*>;
    return *documents;
}

void releaseAllDocuments()
{
    for (Document* doc : liveDocuments())
        doc->release();
}

Document::Document()
{
    static const bool registered = [] {
        qAddPostRoutine(releaseAllDocuments);
        return true;
    }();
    Q_UNUSED(registered);
    liveDocuments().append(this);
}

Document::~Document()
{
    liveDocuments().removeOne(this);
}

bool Document::load(const QByteArray& data)
{
    bytes = data;
    buffer = std::make_unique<QBuffer>(&bytes);
    if (!buffer->open(QIODevice::ReadOnly))
        return false;
    pdf = std::make_unique<QPdfDocument>();
    pdf->load(buffer.get());
    if (pdf->status() != QPdfDocument::Status::Ready || pdf->pageCount() < 1)
        return false;
    points = pdf->pagePointSize(0).toSize();
    return !points.isEmpty();
}

QPixmap Document::render(const QSize& pixels)
{
    const quint64 key = (quint64(quint32(pixels.width())) << 32) | quint32(pixels.height());
    auto it = rendered.constFind(key);
    if (it != rendered.constEnd())
        return *it;
    if (!pdf)
        return QPixmap();
    QPixmap pm = QPixmap::fromImage(pdf->render(0, pixels));
    rendered.insert(key, pm);
    return pm;
}

void Document::release()
{
    rendered.clear();
    pdf.reset();
    buffer.reset();
}

class PdfIconEngine : public QIconEngine
{
public:
    explicit PdfIconEngine(std::shared_ptr<Document> doc)
        : m_doc(std::move(doc))
    {
    }

    QIconEngine* clone() const override { return new PdfIconEngine(m_doc); }
    QString key() const override { return kEngineKey; }
    bool isNull() override { return false; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return { m_doc->points }; }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return m_doc->points.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QSize pixels = m_doc->points.scaled(size, Qt::KeepAspectRatio);
        if (pixels.isEmpty())
            return QPixmap();
        return m_doc->render(pixels);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize logical = m_doc->points.scaled(rect.size(), Qt::KeepAspectRatio);
        if (logical.isEmpty())
            return;
        QPixmap pm = m_doc->render((QSizeF(logical) * dpr).toSize());
        pm.setDevicePixelRatio(dpr);
        const QPoint at(rect.x() + (rect.width() - logical.width()) / 2,
                        rect.y() + (rect.height() - logical.height()) / 2);
        painter->drawPixmap(at, pm);
    }

private:
    std::shared_ptr<Document> m_doc;
};

} // namespace

namespace PdfPicture {

QIcon fromData(const QByteArray& pdf)
{
    if (pdf.isEmpty())
        return QIcon();
    auto doc = std::make_shared<Document>();
    if (!doc->load(pdf))
        return QIcon();
    return QIcon(new PdfIconEngine(std::move(doc)));
}

QIcon open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    return fromData(file.readAll());
}

QSize pointSize(const QIcon& picture)
{
    if (picture.isNull())
        return QSize();
    const QList<QSize> sizes = picture.availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.first();
}

void draw(QPainter& painter, const QPoint& topLeft, const QIcon& picture)
{
    const QSize size = pointSize(picture);
    if (!size.isEmpty())
        picture.paint(&painter, QRect(topLeft, size));
}

} // namespace PdfPicture
