#pragma once

#include "look/BackdropCanvas.h"

// The panel's advanced-menu button: normal, hover and pushed pictures in a light and a dark form, from
// the older set while the served Illustrator's major version is below 21. It acts on the press.
class AdvancedButton : public BackdropCanvas
{
    Q_OBJECT
public:
    explicit AdvancedButton(QWidget* parent = nullptr);

    // Whether the dark pictures are used; the appearance is taken only by setUiMode.
    bool isUiDark = false;

    // Takes the current appearance and shows the normal picture for it and the current version.
    void setUiMode();

    void Event_Open();
    void Event_MouseEnter();
    void Event_MouseExit();
    void Event_MouseDown();
    void Event_MouseUp();

signals:
    // The button was pressed; the pushed picture already shows.
    void Action();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Look { Normal, Hover, Pushed };
    QIcon picture(Look look) const;
    bool pointerOver() const;
    bool m_pressed = false;
    // The Action is running (its menu is open): the pointer moves in the menu, not on the button.
    bool m_inAction = false;
    // The menu has just closed; the first enter that follows may be the toolkit's, not the pointer's.
    bool m_afterAction = false;
};
