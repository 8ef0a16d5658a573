#pragma once

#include <QIcon>
#include <QWidget>

// A pair of small buttons side by side: add on the left (x 1-17), remove on the right (x 18 to the
// width - 1). Each half can be disabled on its own, shows a pressed picture while the mouse is held on it,
// and acts when the mouse is released over it; only the release position decides which half acts.
class AddRemoveButtons : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool AddEnabled READ AddEnabled WRITE setAddEnabled)
    Q_PROPERTY(bool RemoveEnabled READ RemoveEnabled WRITE setRemoveEnabled)
public:
    explicit AddRemoveButtons(QWidget* parent = nullptr);

    bool AddEnabled() const { return mAddEnabled; }
    void setAddEnabled(bool enabled);
    bool RemoveEnabled() const { return mRemoveEnabled; }
    void setRemoveEnabled(bool enabled);

    // The half drawn pressed: 0 none, 1 add, 2 remove.
    int pressedButton() const { return mButton; }

    // Opens the control once: raises Open, then enables add and disables remove (whatever the Open
    // handler set) and makes the pictures. The owner calls it after connecting to Open, as its window
    // opens; a control that was never opened is opened when it is first shown.
    void Event_Open();
    void makeButtonPic();

    void Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);

    QSize sizeHint() const override { return QSize(35, 18); }

signals:
    void Add();
    void Remove();
    void Open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool overAdd(int x) const { return 0 < x && x < 18; }
    bool overRemove(int x) const { return 17 < x && x < width(); }

    int mButton = 0;
    bool mAddEnabled = false;
    bool mRemoveEnabled = false;
    bool m_opened = false;
    bool m_pressed = false;

    QIcon PicAdd, PicAddDisabled, PicAddPressed;
    QIcon PicRemove, PicRemoveDisabled, PicRemovePressed;
    QIcon DMPicAdd, DMPicAddDisabled, DMPicAddPressed;
    QIcon DMPicRemove, DMPicRemoveDisabled, DMPicRemovePressed;
};
