/*
 * Draws a two-half add/remove control from PDF pictures in light and dark forms and turns
 * left-button gestures into Add and Remove signals. Qt's mouse events pass through m_pressed to
 * the Event_Mouse* handlers, which set mButton to the half shown pressed. paintEvent reads
 * mButton, the enabled flags and the current appearance. No pictures exist until Event_Open has
 * run, either from the owner or at the first show.
 */
#include "look/AddRemoveButtons.h"

#include "look/PdfPicture.h"
#include "look/PictureResources.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

// Floors the fractional position, so a point at x 17.9 counts as 17 and stays on the add half.
QPoint position(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return QPoint(qFloor(p.x()), qFloor(p.y()));
}

} // namespace

AddRemoveButtons::AddRemoveButtons(QWidget* parent)
    : QWidget(parent)
{
}

void AddRemoveButtons::setAddEnabled(bool enabled)
{
    mAddEnabled = enabled;
    update();
}

void AddRemoveButtons::setRemoveEnabled(bool enabled)
{
    mRemoveEnabled = enabled;
    update();
}

void AddRemoveButtons::Event_Open()
{
    if (m_opened)
        return;
    // Set before Open is emitted, so a handler that shows the widget or calls back here does not
    // open it a second time.
    m_opened = true;
    emit Open();
    mAddEnabled = true;
    mRemoveEnabled = false;
    makeButtonPic();
    update();
}

void AddRemoveButtons::makeButtonPic()
{
    // The data accessors share their names with this class's signals, hence the global scope.
    PicAdd = PdfPicture::fromData(::Add());
    PicAddDisabled = PdfPicture::fromData(::AddDisabled());
    PicRemove = PdfPicture::fromData(::Remove());
    PicRemoveDisabled = PdfPicture::fromData(::RemoveDisabled());
    PicAddPressed = PdfPicture::fromData(::AddPressed());
    PicRemovePressed = PdfPicture::fromData(::RemovePressed());
    DMPicAdd = PdfPicture::fromData(::DMAdd());
    DMPicAddDisabled = PdfPicture::fromData(::DMAddDisabled());
    DMPicRemove = PdfPicture::fromData(::DMRemove());
    DMPicRemoveDisabled = PdfPicture::fromData(::DMRemoveDisabled());
    DMPicAddPressed = PdfPicture::fromData(::DMAddPressed());
    DMPicRemovePressed = PdfPicture::fromData(::DMRemovePressed());
}

void AddRemoveButtons::Event_MouseDown(int x, int)
{
    // The press is taken even where it marks nothing, so its drags and release come here.
    mButton = 0;
    // A disabled half is never marked, so paintEvent keeps showing its disabled picture under the
    // pointer.
    if (overAdd(x) && mAddEnabled)
        mButton = 1;
    if (overRemove(x) && mRemoveEnabled)
        mButton = 2;
    update();
}

void AddRemoveButtons::Event_MouseDrag(int x, int y)
{
    mButton = 0;
    // Leaving the control vertically clears the mark. y 0 and y equal to height() count as
    // outside, so the pressed picture disappears while the pointer is off the control.
    if (0 < y && y < height()) {
        if (overAdd(x) && mAddEnabled)
            mButton = 1;
        if (overRemove(x) && mRemoveEnabled)
            mButton = 2;
    }
    update();
}

void AddRemoveButtons::Event_MouseUp(int x, int y)
{
    if (0 < y && y < height()) {
        if (overAdd(x) && mAddEnabled)
            emit Add();
        // 18 <= x < width() is the same range as overRemove, and no x passes both this test and
        // overAdd, so at most one signal is emitted per release.
        if (18 <= x && x < width() && mRemoveEnabled)
            emit Remove();
    }
    mButton = 0;
    update();
}

void AddRemoveButtons::paintEvent(QPaintEvent*)
{
    // The appearance is read on every paint, so a switch to dark shows at the next repaint without
    // remaking pictures.
    const bool dark = Platform::appearance().isDark();
    const QIcon& add = dark ? DMPicAdd : PicAdd;
    const QIcon& addDisabled = dark ? DMPicAddDisabled : PicAddDisabled;
    const QIcon& addPressed = dark ? DMPicAddPressed : PicAddPressed;
    const QIcon& remove = dark ? DMPicRemove : PicRemove;
    const QIcon& removeDisabled = dark ? DMPicRemoveDisabled : PicRemoveDisabled;
    const QIcon& removePressed = dark ? DMPicRemovePressed : PicRemovePressed;

    QPainter painter(this);
    // The pressed picture replaces the marked half's normal picture rather than being drawn over
    // it.
    if (mButton != 1)
        PdfPicture::draw(painter, QPoint(0, 0), mAddEnabled ? add : addDisabled);
    if (mButton != 2)
        PdfPicture::draw(painter, QPoint(18, 0), mRemoveEnabled ? remove : removeDisabled);
    if (mButton == 1)
        PdfPicture::draw(painter, QPoint(0, 0), addPressed);
    else if (mButton == 2)
        PdfPicture::draw(painter, QPoint(18, 0), removePressed);
}

void AddRemoveButtons::showEvent(QShowEvent* event)
{
    Event_Open();
    QWidget::showEvent(event);
}

void AddRemoveButtons::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // m_pressed ties moves and the release to a left press received here; a release whose press
    // went elsewhere is ignored.
    m_pressed = true;
    const QPoint p = position(event);
    Event_MouseDown(p.x(), p.y());
}

void AddRemoveButtons::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = position(event);
    Event_MouseDrag(p.x(), p.y());
}

void AddRemoveButtons::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const QPoint p = position(event);
    Event_MouseUp(p.x(), p.y());
}
