#pragma once

#include "look/BackdropCanvas.h"

// The panel's close button: a normal and a hover picture for the current appearance. It acts when the
// mouse button pressed on it comes up, wherever the pointer is by then.
class CloseButton : public BackdropCanvas
{
    Q_OBJECT
public:
    explicit CloseButton(QWidget* parent = nullptr);

    void Event_Open();
    void Event_MouseEnter();
    void Event_MouseExit();
    void Event_MouseDown();
    void Event_MouseUp();

    // Shows the picture of the present state (hover or normal) in the present appearance; its window calls
    // this when it repaints, so an appearance change reaches the button without taking the hover away.
    void showAppearance();

signals:
    void Action();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPicture(bool hover);
    bool m_pressed = false;
    bool m_hover = false;
};
