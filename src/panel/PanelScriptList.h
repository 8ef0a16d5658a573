#pragma once

#include "common/FolderItem.h"
#include "panel/PanelHotKeyTexts.h"
#include "panel/PanelList.h"

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QSet>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// One entry of a folder pop-up menu: a subfolder with its entries, or a script to run.
struct FolderMenuEntry {
    QString text;
    QIcon picture;
    // Scripts only: the file, its kind ("JS" / "AS") and the key-equivalent text (root level only).
    FolderItem file;
    QString kind;
    QString keyEquivalent;
    bool isFolder = false;
    std::vector<std::unique_ptr<FolderMenuEntry>> children;
};

// An item of the advanced menu or the list's context menu; a separator has no text.
struct PanelMenuItem {
    QString text;
    int tag = -1;
    bool enabled = true;
    bool isSeparator() const { return text.isEmpty(); }
};

// Everything the panel's list does that needs no widget: building the rows from a folder, the shortcut
// file or a warning; opening and closing folder rows; the shortcut column's width; the scroll bar's
// range and value; what a click or a double-click runs; the folder pop-up menus and the menus' items.
// The panel window owns one and shows its list.
class PanelScriptList : public QObject
{
    Q_OBJECT
public:
    // What running a row calls; the Illustrator link's runners unless replaced.
    struct Runners {
        std::function<void(const FolderItem&)> doJavascript;
        std::function<void(const FolderItem&)> doAppleScript;
        std::function<void(const FolderItem&)> doJXA;
        std::function<QString(const FolderItem&)> getKindAS;
    };

    PanelScriptList();

    PanelList Listbox1;
    Runners runners;
    // Shows a folder's pop-up menu at the pointer and answers the chosen script entry (none when nothing
    // was chosen). Set by the window; without it a flat folder row does nothing.
    std::function<const FolderMenuEntry*(const FolderMenuEntry& root)> showFolderMenu;
    // Recomputes the column widths 0.1 s later (the window schedules it by name).
    std::function<void()> scheduleColumnWidth;
    // Lays the window out again (a one-point nudge of its height).
    std::function<void()> relayout;

    // The registered folder, resolved at every rebuild.
    FolderItem RegisteredFolder;
    // The shortcut column is wider than 0.
    bool IsVisibleHotkey = false;

    // The panel's own scroll bar (it stands in for the list's).
    int ScrollBarValue = 0;
    int ScrollBarMaximum = 100;
    int ScrollBarStep = 23;
    // Sets the value within the range; the list scrolls to it.
    void setScrollBarValue(int value);
    // Sets the steps and the maximum from the rows, the row height and the list's height.
    void SetScrollMax();
    // The maximum for n rows of height h in a list of height H.
    static int scrollMaxFor(int n, int h, int H);

    // Rebuilds the list for the Illustrator whose application bundle is given.
    void setScriptAI(const FolderItem& app);
    // Adds the rows of one folder (at the end, or under the row being expanded).
    void openFolder(const FolderItem& folder);
    // Lists the script files of "Shortcut.setting".
    void DisplayShortcutFiles();
    static bool IsPackage(const FolderItem& item);
    void Listbox1_ExpandRow(int row);
    void Listbox1_CollapseRow(int row);
    QString getColumn1Width() const;
    void SetColumnWidth();
    void addWarningRow(const QString& message);

    // The list's font for its list size.
    QFont listFont() const;

    // Clicks.
    void Listbox1_DoubleClick();
    void Listbox1_Change();
    void ExecuteScriptFile();

    // Folder pop-up menus.
    void popupRow(const FolderItem& folder);
    std::unique_ptr<FolderMenuEntry> popupRowMenu(const FolderItem& folder) const;
    std::unique_ptr<FolderMenuEntry> popupRowMakeSubMenu(const FolderItem& folder) const;
    void runFolderMenuEntry(const FolderMenuEntry& entry);

    // Menus: the selected row's file, the items, and the context click.
    FolderItem rowFile() const;
    bool registerEnabled(const FolderItem& file) const;
    QVector<PanelMenuItem> advancedMenuItems() const;
    QVector<PanelMenuItem> listContextMenuItems() const;
    // Selects the row under y; true when a menu is to be shown.
    bool Listbox1_ConstructContextualMenu(int y);

signals:
    void scrollBarChanged();
    void columnsChanged();

private:
    // Adds the rows of a folder whose alias string is known.
    void openFolder(const FolderItem& folder, const QByteArray& folderAlias);
    // Root-level script entries get key-equivalent texts from keys when there are keys.
    struct MenuWalk;
    void fillFolderMenu(FolderMenuEntry& parent, const FolderItem& folder,
                        const PanelHotKeyTexts::Index* keys, int depth, MenuWalk& walk) const;
    // Whether the expanded-folder memory names that folder.
    bool isRemembered(const QString& path);
    // Whether the expanded-folder memory holds that alias string.
    bool isInMemory(const QByteArray& alias);
    // The shortcut lines for the rows of one rebuild or expansion, loaded at the first script row.
    const PanelHotKeyTexts::Index& hotkeys();
    // Forgets what one rebuild or expansion looked up.
    void clearCaches();

    struct Pictures {
        QIcon folder, scriptFile;
    };
    const Pictures& pictures();

    // During one rebuild or expansion: the case-folded paths of the expanded-folder memory's first
    // m_rememberedSeen entries, its first m_memorySeen alias strings, the shortcut lines and the row
    // pictures.
    QSet<QString> m_remembered;
    qsizetype m_rememberedSeen = 0;
    QSet<QByteArray> m_memory;
    qsizetype m_memorySeen = 0;
    std::optional<PanelHotKeyTexts::Index> m_hotkeys;
    std::optional<Pictures> m_pictures;
    // The folder row being opened by the listing that added it, with its file and alias string.
    struct Opening {
        int row;
        FolderItem folder;
        QByteArray alias;
    };
    std::optional<Opening> m_opening;
    int m_depth = 0;
};
