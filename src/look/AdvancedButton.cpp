/*
 * Shows one of three PDF pictures as the backdrop of an 18 by 15 canvas and emits Action when the
 * left button is pressed. The dark flag comes from setUiMode, while the picture set follows the
 * version that App holds at each lookup. mousePressEvent wraps the Action in m_inAction, so enter
 * and leave events that arrive while a menu it opened is up are ignored. If that menu took the
 * release, the method restores the look itself.
 */
#include "look/AdvancedButton.h"

#include "app/App.h"
#include "look/PDF2Picture.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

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
    // For example, on a light appearance at rest a version of 20 picks picAdvancedNormal20, while
    // 21 picks picAdvancedNormal.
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
    // Reached only for a Look value outside the three cases.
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

bool AdvancedButton::pointerOver() const
{
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

void AdvancedButton::enterEvent(QEnterEvent*)
{
    if (m_inAction)
        return;
    // The first enter after a menu closes counts only if the pointer really is over the button.
    if (m_afterAction) {
        m_afterAction = false;
        if (!pointerOver())
            return;
    }
    Event_MouseEnter();
}

void AdvancedButton::leaveEvent(QEvent*)
{
    m_afterAction = false;
    if (m_inAction)
        return;
    Event_MouseExit();
}

void AdvancedButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_inAction = true;
    // Read before the Action runs: a release taken during it shows as the button held before and
    // up after.
    const bool held = QGuiApplication::mouseButtons() & Qt::LeftButton;
    // The Action's handlers may destroy this button; the guard stops any member access after that.
    QPointer<AdvancedButton> self(this);
    Event_MouseDown();
    if (!self)
        return;
    m_inAction = false;
    // A menu opened by the Action took the release: the press ends here, and the look follows the pointer.
    if (m_pressed && held && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        m_pressed = false;
        m_afterAction = true;
        if (pointerOver())
            Event_MouseEnter();
        else
            Event_MouseUp();
    }
}

void AdvancedButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    Event_MouseUp();
}
