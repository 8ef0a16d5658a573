#pragma once

#include "common/FolderItem.h"
#include "panel/PanelScriptList.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAction;
class QMenu;
class AdvancedButton;
class BackdropCanvas;
class CloseButton;
class PanelListView;
class QLabel;
class QScrollBar;

// The floating script panel: a frameless tool window above every application that never becomes the
// active window. It draws its own title strip and header, lists the scripts of the served Illustrator
// and runs the one clicked. One lives at a time; the application-switch watcher replaces it on every
// switch to Illustrator, so code after a blocking call checks that its panel still lives.
class PanelWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 38;
    static constexpr int kMinimumWidth = 130;
    static constexpr int kMinimumHeight = 100;
    static constexpr int kMaximumSide = 32000;

    // The live panel, or a new invisible one.
    static PanelWindow* instance();
    // The live panel, or none.
    static PanelWindow* existing();

    // Controls.
    BackdropCanvas* CanvasAppIcon = nullptr;
    // The list's view, built at the panel's first show or when first asked for: a table view measures text as
    // it is made, and would load the font database for the start-up's hidden panel.
    PanelListView* Listbox1();
    AdvancedButton* AdvancedButton1 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    BackdropCanvas* CanvasResize = nullptr;
    QLabel* LabelAdobeAppName = nullptr;
    QWidget* Canvas1 = nullptr;
    QLabel* LabelTitle = nullptr;
    CloseButton* CanvasClose = nullptr;

    // The list without its widget: rows, selection, scrolling, what a click runs.
    PanelScriptList list;

    // Clears and rebuilds the list for that Illustrator bundle from the display settings.
    void setScriptAI(const FolderItem& bundle);
    // The width at which the header shows the whole Illustrator name.
    int getMinimamPanelWidth() const;
    void setMinimize(bool collapse);
    // The least width of the expanded panel. A collapsed panel keeps its frame fixed (a window manager
    // offers a resize while either side may change) and takes this back when it is restored.
    void setMinimumWidth(int minw);
    void SetAppearanceDark();
    // Lays out and redraws at the present size.
    void RefleshMe();
    void SetScrollMax();
    Q_INVOKABLE void SetColumnWidth();
    void setLabelTextColor(const QColor& colour);
    void ExecuteScriptFile();
    // Pops up the advanced menu at the button (or at the pointer) and performs the chosen item.
    void popupAdvanced(bool atButton);

    // Shortcut texts of a script file.
    static bool IsRegisteredHotKeyFile(const QString& path);
    static bool IsActiveHotKey(const QString& path);
    static QString getHotKeyString(const QString& path, bool keyEquivalent);

    // Brings Kelbo to the front and opens the shortcut window modally with the file's row selected, after
    // appending a row for it when asked (registering a shortcut). Writes nothing itself.
    static void openShortcutWindow(const FolderItem& file, bool addRow);

    void setVisible(bool visible) override;

    // Event handlers the widgets forward.
    void Canvas1_DoubleClick();
    void Listbox1_ContextMenu(int y);
    void Canvas1_ContextMenu(const QPoint& globalPos);
    void Event_CancelClose(bool appQuitting);
    void Event_Close();
    void Event_Resizing();
    void Event_Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelWindow();
    void Event_Open();
    void layoutControls();
    const FolderMenuEntry* showFolderMenu(const FolderMenuEntry& root);
    // Pops up one of the panel's menus in the present appearance; the chosen item, or none.
    static QAction* execMenu(QMenu& menu, const QPoint& at);
    void performMenuTag(int tag, const FolderItem& file, bool fromContextMenu);
    void registerShortcut(const FolderItem& file);

    static QPointer<PanelWindow> s_panel;
    PanelListView* m_listView = nullptr;
    // False while collapsed.
    bool m_resizable = true;
    int m_expandedMinimumWidth = kMinimumWidth;
    bool m_userResizing = false;
    // A window manager taking the panel in may report it, and even paint it, at the origin of a frame it has
    // yet to place. Until it reports the panel where it was shown (or the user presses on it), a close stores
    // the frame it was shown at, changed only by Kelbo.
    std::optional<QRect> m_unplacedFrame;
    bool m_placeAskedAgain = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
    QPoint m_resizeStart;
    QSize m_resizeStartSize;
};
