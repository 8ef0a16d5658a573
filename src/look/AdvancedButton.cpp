#include "look/AdvancedButton.h"

#include "app/App.h"
#include "look/PDF2Picture.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"

#include <QMouseEvent>

AdvancedButton::AdvancedButton(QWidget* parent)
    : BackdropCanvas(parent)
{
    setFixedSize(18, 15);
    Event_Open();
}

QIcon AdvancedButton::picture(Look look) const
{
    // The version is read afresh every time; the appearance is the one recorded by setUiMode.
    using namespace PDF2Picture;
    const bool older = App::instance().curentAppVersion < 21;
    switch (look) {
    case Look::Normal:
        if (isUiDark)
            return older ? picAdvancedDark20 : picAdvancedDark;
        return older ? picAdvancedNormal20 : picAdvancedNormal;
    case Look::Hover:
        if (isUiDark)
            return older ? picAdvancedDarkOver20 : picAdvancedDarkOver;
        return older ? picAdvancedNormalOver20 : picAdvancedNormalOver;
    case Look::Pushed:
        if (isUiDark)
            return older ? picAdvancedDarkPush20 : picAdvancedDarkPush;
        return older ? picAdvancedNormalPush20 : picAdvancedNormalPush;
    }
    return QIcon();
}

void AdvancedButton::setUiMode()
{
    isUiDark = Platform::appearance().isDark();
    setBackdrop(picture(Look::Normal));
}

void AdvancedButton::Event_Open()
{
    setUiMode();
}

void AdvancedButton::Event_MouseEnter()
{
    setBackdrop(picture(Look::Hover));
    update();
}

void AdvancedButton::Event_MouseExit()
{
    setBackdrop(picture(Look::Normal));
    update();
}

void AdvancedButton::Event_MouseDown()
{
    setBackdrop(picture(Look::Pushed));
    update();
    emit Action();
}

void AdvancedButton::Event_MouseUp()
{
    setBackdrop(picture(Look::Normal));
    update();
}

void AdvancedButton::enterEvent(QEnterEvent*)
{
    Event_MouseEnter();
}

void AdvancedButton::leaveEvent(QEvent*)
{
    Event_MouseExit();
}

void AdvancedButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    Event_MouseDown();
}

void AdvancedButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    Event_MouseUp();
}
