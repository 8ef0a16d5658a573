#include "look/PdfPicture.h"

#include <QBuffer>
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
struct Document
{
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument pdf;
    QSize points;
    QHash<quint64, QPixmap> rendered;

    QPixmap render(const QSize& pixels)
    {
        const quint64 key = (quint64(quint32(pixels.width())) << 32) | quint32(pixels.height());
        auto it = rendered.constFind(key);
        if (it != rendered.constEnd())
            return *it;
        QPixmap pm = QPixmap::fromImage(pdf.render(0, pixels));
        rendered.insert(key, pm);
        return pm;
    }
};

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

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_doc->points}; }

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
    doc->bytes = pdf;
    doc->buffer.setBuffer(&doc->bytes);
    if (!doc->buffer.open(QIODevice::ReadOnly))
        return QIcon();
    doc->pdf.load(&doc->buffer);
    if (doc->pdf.status() != QPdfDocument::Status::Ready || doc->pdf.pageCount() < 1)
        return QIcon();
    doc->points = doc->pdf.pagePointSize(0).toSize();
    if (doc->points.isEmpty())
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
