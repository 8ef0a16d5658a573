#pragma once

#include "common/FolderItem.h"

#include <QDialog>
#include <QPointer>

class ShortcutContainer;

// The modal keyboard shortcut settings window: a thin frame around one ShortcutContainer. It places itself
// from the stored geometry, stores it again when it closes, and keeps App's IsShowShortcutWindow.
class ShortcutWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 400;

    // Builds the window and opens it: the container loads "Shortcut.setting" (writing the default one
    // when there is none) and rebuilds the hotkey table. The window is shown and deletes itself on close.
    explicit ShortcutWindow(QWidget* parent = nullptr);
    ~ShortcutWindow() override;

    // The open shortcut window, or a newly built one; a closed window is never returned again.
    static ShortcutWindow* instance();

    // Fits the stored geometry as the window's opening does, without building the window (the start-up
    // needs the place, not the window): at least the minimum size, inside the available area of its screen.
    // The frame and menu bar that only a built window has are not counted.
    static void StoreAdjustedGeometry();

    ShortcutContainer* ShortcutContainer1() const { return m_container; }
    // The menu bar's height above the container; the saved bounds are the container's.
    int m_barHeight = 0;

    // The script file whose row OpendSelectRow selects.
    FolderItem OpeningSelectRowFile;
    // Selects the first script row whose file is OpeningSelectRowFile (path compared ignoring case).
    void OpendSelectRow();

    // Closes the window for the container's Save or Cancel, which have already done their part.
    void closeBySaveOrCancel();

    void Event_Open();
    void Event_Close();
    void Event_Activate();
    void Event_Deactivate();

    // The dialog's own cancel (Escape reaching it) is the Cancel button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ShortcutContainer* m_container = nullptr;
    bool m_closingBySaveOrCancel = false;
    static QPointer<ShortcutWindow> s_current;
};
