#pragma once

#include "common/FolderItem.h"
#include "shortcuts/ModifierKeyClass.h"
#include "shortcuts/ShortcutList.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AddRemoveButtons;
class MyNSEventMonitor;
class QFileDialog;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QTimer;
class ShortcutWindow;
class myListBox;
class myScriptFile;

// The shortcut editor that fills the shortcut window: the list of the two built-in shortcuts, the list of
// script-file shortcuts, the add/remove pair, the hint label, the reveal, Cancel and Save buttons, the key
// capture and the repaint timer. Every change of the lists ends with refreshList, which rebuilds the
// hotkey table the global hotkeys are registered from.
class ShortcutContainer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 440;
    static constexpr int kDesignHeight = 368;

    explicit ShortcutContainer(QWidget* parent = nullptr);
    ~ShortcutContainer() override;

    // The hosting window; set by the window once the container has opened.
    QPointer<ShortcutWindow> w;
    // The file chooser last shown by the add button.
    QPointer<QFileDialog> p;
    // Ticks of Timer1 since the set-shortcut flash started.
    int countTimer = 0;

    myListBox* Listbox1() const { return m_listbox1; }
    myListBox* ListboxBuiltIn() const { return m_listboxBuiltIn; }
    QTimer* Timer1() const { return m_timer1; }
    AddRemoveButtons* ListRowButton() const { return m_listRowButton; }
    QPushButton* PushButton1() const { return m_pushButton1; }
    QPushButton* PushButtonCancel() const { return m_pushButtonCancel; }
    QPushButton* PushButtonSave() const { return m_pushButtonSave; }
    MyNSEventMonitor* KeyEventMonitor() const { return m_keyEventMonitor.get(); }
    QLabel* LabelKeySetting() const { return m_labelKeySetting; }

    // Runs the open handlers of the controls, then the container's own; the window calls it once while
    // it is built.
    void Open();

    // Loading.
    void Event_Open();
    void openSetting();
    // The hotkey table that opening the editor builds, without the editor: the default "Shortcut.setting"
    // written when there is none, the file read and its rows validated.
    static void buildHotkeyTable();
    // Fills row `row` of Listbox1 (just appended by the caller) for an existing script file.
    void addToRow(const FolderItem& file, int row);
    // Throws the edits away: the lists and the hotkey table as "Shortcut.setting" describes them.
    void reloadSetting();
    void PushButtonCancel_Action();
    void PushButton1_Open();
    void PushButton1_Action();
    bool Event_MouseDown(int x, int y);
    bool Event_KeyDown(const QString& key);
    void showInFinder(const FolderItem& item);

    // Validation. knownPaths: the native paths of the script rows' files (empty for one not found), when
    // the caller has just looked them up (loading), so that they are not looked up again.
    void refreshList(const QStringList& knownPaths = {});

    // Display.
    bool Listbox1_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    bool ListboxBuiltIn_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    std::optional<QColor> Listbox1_CellTextPaint(int row, int column);
    std::optional<QColor> ListboxBuiltIn_CellTextPaint(int row, int column);
    void Listbox1_Open();
    void ListboxBuiltIn_Open();
    void Listbox1_Change();
    void ListboxBuiltIn_Change();
    void ListboxBuiltIn_CellAction(int row, int column);
    void Timer1_Action();
    void SetLabelKeySettingVisible();
    void Bowan();
    // Sets the built-in rows' icons for the appearance and the selection.
    virtual void AdjustIcon();

    // Saving. False when "Shortcut.setting" could not be written: the window then stays open.
    bool PushButtonSave_Action();

    // Row menu and row editing.
    void Listbox1_DoubleClick();
    void runPopup();
    // The row menu of a script entry: its problems as disabled lines, then "Show in Finder" and "Clear".
    std::unique_ptr<QMenu> makeRowMenu(const myScriptFile& entry) const;
    void Listbox1_DropObject(const QList<FolderItem>& files);
    // A script row dragged to another place.
    void Listbox1_DragReorderRows();
    void Listbox1_CellAction(int row, int column);
    void ShowOpenPanelMultiple();
    void deleteSelectedLow();
    void ListRowButton_Add();
    void ListRowButton_Remove();

    // Key capture; true when the key was taken (it then goes no further).
    bool KeyEventMonitor_KeyDown(const QString& characters, int keyCode, bool isARepeat,
                                 quint64 modifierFlags, const ModifierKeyClass& modifiers);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void layoutControls();
    // A script row for an existing file: its entry and name, the check box on, no shortcut.
    static ShortcutList::Row newScriptRow(const FolderItem& file);
    // The rows of the lines read from "Shortcut.setting", and the path each script row's alias string
    // resolves to now.
    struct LoadedRows {
        QList<ShortcutList::Row> scripts;
        QStringList scriptPaths;
        QList<ShortcutList::Row> builtIns;
    };
    static LoadedRows loadRows();
    // The default file, when there is none, then the file read; false when it could not be read.
    static bool readSettingFile();
    // The list that key capture writes to: the one with a selected row, script list first.
    myListBox* captureTarget() const;
    bool wouldTakeKey(int keyCode, bool isARepeat, quint64 modifierFlags) const;
    bool paintCellBackground(QPainter& g, myListBox* list, int row, int column, const QRect& cell);

    myListBox* m_listbox1 = nullptr;
    QPushButton* m_pushButton1 = nullptr;
    QPushButton* m_pushButtonCancel = nullptr;
    QPushButton* m_pushButtonSave = nullptr;
    myListBox* m_listboxBuiltIn = nullptr;
    std::unique_ptr<MyNSEventMonitor> m_keyEventMonitor;
    QLabel* m_labelKeySetting = nullptr;
    QTimer* m_timer1 = nullptr;
    AddRemoveButtons* m_listRowButton = nullptr;
};
