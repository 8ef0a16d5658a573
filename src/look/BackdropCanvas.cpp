#include "look/BackdropCanvas.h"

#include "look/PdfPicture.h"

#include <QPainter>

BackdropCanvas::BackdropCanvas(QWidget* parent)
    : QWidget(parent)
{
}

void BackdropCanvas::setBackdrop(const QIcon& picture)
{
    if (picture.cacheKey() == m_backdrop.cacheKey() && picture.isNull() == m_backdrop.isNull())
        return;
    m_backdrop = picture;
    update();
}

void BackdropCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PdfPicture::draw(painter, QPoint(0, 0), m_backdrop);
}
