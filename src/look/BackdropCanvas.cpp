#include "look/BackdropCanvas.h"

#include "look/PdfPicture.h"

#include <QPainter>

BackdropCanvas::BackdropCanvas(QWidget* parent)
    : QWidget(parent)
{
}

void BackdropCanvas::setBackdrop(const QIcon& picture)
{
    // Keys tell pictures apart, except that no picture and the run's very first picture both have key 0.
    // Only then is isNull() asked, which would parse a picture's data before it is shown.
    if (picture.cacheKey() == m_backdrop.cacheKey()
        && (picture.cacheKey() != 0 || picture.isNull() == m_backdrop.isNull()))
        return;
    m_backdrop = picture;
    update();
}

void BackdropCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PdfPicture::draw(painter, QPoint(0, 0), m_backdrop);
}
