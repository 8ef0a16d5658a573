/*
 * Turns PDF bytes into QIcons whose engine draws a single page through the renderer module. Each
 * picture's engine holds a shared Document, which parses its bytes on the first question asked of
 * it, caches one pixmap per pixel size and lists itself globally. A post routine of the
 * application releases the page and pixmaps of every listed document. draw paints a picture at its
 * page size in points, and keep also returns the document, so a caller can tell when parsing
 * failed.
 */
#include "look/PdfPicture.h"

#include "look/PdfRenderer.h"
#include "look/PdfRendererModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace PdfPicture {

// One document; the engines of all copies of a picture share it.
class Document
{
public:
    explicit Document(const QByteArray& pdf);
    ~Document();

    // Parses the data on the first call; true when it is a readable PDF.
    bool ready();
    bool provedUnreadable() const { return m_state == State::Unreadable; }
    QSize points() { return ready() ? m_points : QSize(); }
    QPixmap render(const QSize& pixels);
    void release();

private:
    enum class State { Unparsed, Ready, Unreadable };

    State m_state = State::Unparsed;
    QByteArray m_bytes;
    QSize m_points;
    std::unique_ptr<PdfRenderer::Page> m_page;
    QHash<quint64, QPixmap> m_rendered;
};

namespace {

const QString kEngineKey = QStringLiteral("KelboPdfPicture");

// Pictures live in module state for the whole run, but the renderer's pages and the pixmaps must be let go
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

} // namespace

Document::Document(const QByteArray& pdf)
    : m_bytes(pdf)
{
    // A function-local static is initialised once, so the post routine is added only for the first
    // document.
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

bool Document::ready()
{
    if (m_state == State::Unparsed) {
        PdfRenderer* renderer = PdfRendererModule::renderer();
        m_page = renderer ? renderer->open(m_bytes) : nullptr;
        m_points = m_page ? m_page->pointSize().toSize() : QSize();
        // A missing renderer, data that does not open, or a page without size all end as
        // Unreadable.
        m_state = m_points.isEmpty() ? State::Unreadable : State::Ready;
        if (m_state == State::Unreadable)
            m_page.reset();
        // The bytes are dropped once parsed, whatever the result; only the page, or nothing,
        // remains.
        m_bytes.clear();
    }
    return m_state == State::Ready;
}

QPixmap Document::render(const QSize& pixels)
{
    // Width goes in the high 32 bits and height in the low: 16 by 15 pixels gives 16 × 2^32 + 15.
    const quint64 key = (quint64(quint32(pixels.width())) << 32) | quint32(pixels.height());
    auto it = m_rendered.constFind(key);
    if (it != m_rendered.constEnd())
        return *it;
    // A released or unreadable document has no page and gives an empty pixmap, which is not
    // cached.
    if (!ready() || !m_page)
        return QPixmap();
    QPixmap pm = QPixmap::fromImage(m_page->render(pixels));
    m_rendered.insert(key, pm);
    return pm;
}

void Document::release()
{
    // Not parsed by now, it never will be: the application is going.
    if (m_state == State::Unparsed)
        m_state = State::Unreadable;
    m_rendered.clear();
    m_page.reset();
    m_bytes.clear();
}

namespace {

class PdfIconEngine : public QIconEngine
{
public:
    explicit PdfIconEngine(std::shared_ptr<Document> doc)
        : m_doc(std::move(doc))
    {
    }

    // Copies of a QIcon share the document, so it is parsed and rendered once for all of them.
    QIconEngine* clone() const override { return new PdfIconEngine(m_doc); }
    QString key() const override { return kEngineKey; }
    // Asking isNull parses the data on the spot.
    bool isNull() override { return !m_doc->ready(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        const QSize points = m_doc->points();
        return points.isEmpty() ? QList<QSize>() : QList<QSize> { points };
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Fits the page's point size inside the requested size, keeping the aspect: a 16 by 16
        // page asked for 32 by 20 gives 20 by 20.
        return m_doc->points().scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QSize pixels = m_doc->points().scaled(size, Qt::KeepAspectRatio);
        if (pixels.isEmpty())
            return QPixmap();
        return m_doc->render(pixels);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize logical = m_doc->points().scaled(rect.size(), Qt::KeepAspectRatio);
        if (logical.isEmpty())
            return;
        // Renders in device pixels: 16 by 15 points at ratio 2 gives a 32 by 30 pixmap, drawn at
        // 16 by 15 logical size.
        QPixmap pm = m_doc->render((QSizeF(logical) * dpr).toSize());
        pm.setDevicePixelRatio(dpr);
        // Centres the fitted picture in the rectangle; integer division drops a leftover odd
        // pixel.
        const QPoint at(rect.x() + (rect.width() - logical.width()) / 2,
                        rect.y() + (rect.height() - logical.height()) / 2);
        painter->drawPixmap(at, pm);
    }

private:
    std::shared_ptr<Document> m_doc;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QIcon fromData(const QByteArray& pdf)
{
    // Empty data gives a null icon with no document at all.
    if (pdf.isEmpty())
        return QIcon();
    return QIcon(new PdfIconEngine(std::make_shared<Document>(pdf)));
}

QIcon open(const QString& path)
{
    return fromData(readFile(path));
}

QSize pointSize(const QIcon& picture)
{
    if (picture.isNull())
        return QSize();
    // The single available size is the page's point size; an unreadable page lists none.
    const QList<QSize> sizes = picture.availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.first();
}

void draw(QPainter& painter, const QPoint& topLeft, const QIcon& picture)
{
    const QSize size = pointSize(picture);
    if (!size.isEmpty())
        picture.paint(&painter, QRect(topLeft, size));
}

bool Kept::provedUnreadable() const
{
    // A picture kept from an empty or unreadable file counts as unreadable; one not yet parsed
    // does not.
    return !m_document || m_document->provedUnreadable();
}

Kept keep(const QString& path)
{
    Kept kept;
    const QByteArray pdf = readFile(path);
    if (pdf.isEmpty())
        return kept;
    auto doc = std::make_shared<Document>(pdf);
    kept.m_picture = QIcon(new PdfIconEngine(doc));
    kept.m_document = std::move(doc);
    return kept;
}

} // namespace PdfPicture
