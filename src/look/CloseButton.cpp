/*
 * Shows a normal or hover picture for the current appearance as the backdrop of a 19 by 16 canvas
 * and emits Action on the left release that follows a press on it. Qt's enter, leave, press and
 * release events reach the Event_* handlers. m_hover remembers the state so that showAppearance
 * can redraw it.
 */
#include "look/CloseButton.h"

#include "look/PictureResources.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"

#include <QMouseEvent>

CloseButton::CloseButton(QWidget* parent)
    : BackdropCanvas(parent)
{
    setFixedSize(19, 16);
    Event_Open();
}

void CloseButton::showPicture(bool hover)
{
    m_hover = hover;
    // The appearance is asked anew each time; the button keeps none of its own.
    const bool dark = Platform::appearance().isDark();
    if (hover)
        setBackdrop(dark ? CloseDarkOver() : CloseLightOver());
    else
        setBackdrop(dark ? CloseDark() : CloseLight());
}

void CloseButton::showAppearance()
{
    showPicture(m_hover);
}

void CloseButton::Event_Open()
{
    showPicture(false);
}

void CloseButton::Event_MouseEnter()
{
    showPicture(true);
}

void CloseButton::Event_MouseExit()
{
    showPicture(false);
}

void CloseButton::Event_MouseDown()
{
    // A press shows the normal picture, even while the pointer is still over the button.
    showPicture(false);
}

void CloseButton::Event_MouseUp()
{
    emit Action();
}

void CloseButton::enterEvent(QEnterEvent*)
{
    Event_MouseEnter();
}

void CloseButton::leaveEvent(QEvent*)
{
    Event_MouseExit();
}

void CloseButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    Event_MouseDown();
}

void CloseButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    Event_MouseUp();
}
