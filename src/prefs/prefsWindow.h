#pragma once

#include <QDialog>
#include <QPointer>
#include <array>

class FolderItem;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

// The modal preferences window: list size, display options, click mode, display mode and the
// registered folder. It edits the Preferences variables; Save also writes the settings file.
class prefsWindow : public QDialog
{
    Q_OBJECT
public:
    // The open window, or a new one (laid out and filled from the variables, not yet shown).
    // Callers show it with exec(); it deletes itself when it closes.
    static prefsWindow* instance();

    // Controls, as the window lays them out.
    QLabel* Label4 = nullptr;
    QComboBox* PopupSize = nullptr;
    QFrame* Separator1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QFrame* Separator2 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* PopupClick = nullptr;
    QFrame* Separator3 = nullptr;
    std::array<QRadioButton*, 3> DisplayRadioButton {};
    QPushButton* PushButton3 = nullptr;
    QLabel* Canvas1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton1 = nullptr;

    // Save.
    void PushButton1_Action();
    // Cancel.
    void PushButton2_Action();
    void DisplayRadioButton_Action(int index);
    // Register: chooses the registered folder.
    void PushButton3_Action();
    // Reveals the registered folder.
    void Canvas1_DoubleClick();

    void done(int result) override;
    ~prefsWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    prefsWindow();

    void CreateControls();
    void Event_Open();
    void Event_Close();
    // Icon and name of the registered folder, or "Unregistered".
    void showRegisteredFolder(const FolderItem& folder);

    // Holds the controls below the menu bar; the window's size in points is the content's.
    QWidget* mContent = nullptr;
    bool closing = false;
    static QPointer<prefsWindow> current;
};
