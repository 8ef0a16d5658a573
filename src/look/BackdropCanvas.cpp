#include "look/BackdropCanvas.h"

#include "look/PdfPicture.h"

#include <QPainter>

BackdropCanvas::BackdropCanvas(QWidget* parent)
    : QWidget(parent)
{
}

void BackdropCanvas::setBackdrop(const QIcon& picture)
{
    // The key alone tells pictures apart (no picture has key 0, every picture a key of its own); isNull()
    // would parse a picture's data long before it is shown.
    if (picture.cacheKey() == m_backdrop.cacheKey())
        return;
    m_backdrop = picture;
    update();
}

void BackdropCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PdfPicture::draw(painter, QPoint(0, 0), m_backdrop);
}
