#pragma once

#include "prefs/PrefsClass.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <memory>

// The settings: module variables that the windows read and assign directly, filled at start from
// "Kelbo.pref" (or the defaults) and written back by Save.
namespace Preferences {

// Panel display settings, edited in the preferences window.
extern bool pIsHierarchical;
extern bool pShowIcon;
extern bool pShowNameExt;
extern bool pShowHotkey;
// 0 the shortcut list's script files, 1 Illustrator's Scripts folder, 2 the registered folder.
extern qint64 pDisplayMode;
// -1 Extra Large, 0 Large, 1 Medium, 2 Small, 3 Smallest.
extern qint64 pPanelFontSize;
extern bool pIsSingleClick;
extern bool pIsSetFinderLabelColor;
// Alias string of the registered folder; empty for none.
extern QByteArray pRegisteredFolderAliasString;

// Panel window state.
extern qint64 pPanelTop;
extern qint64 pPanelLeft;
extern qint64 pPanelWidth;
extern qint64 pPanelHeight;
extern bool pIsMinimize;
extern bool pIsHidePanel;
// Alias strings of the folders shown expanded in the panel.
extern QList<QByteArray> pArrExpandIArias;
// Not stored: carried from one panel to the next within a run.
extern qint64 pPanelListIndex;
extern qint64 pPanelScrollPosition;

// The other windows and the file version.
extern qint64 pShortcatWinTop;
extern qint64 pShortcatWinLeft;
extern qint64 pShortcatWinWidth;
extern qint64 pShortcatWinHeight;
extern qint64 pPrefsWinTop;
extern qint64 pPrefsWinLeft;
// The version number found in the file; never written back (the file always gets 10).
extern qint64 pPrefsVer;

// The one settings store; none until Raed has created it.
extern std::unique_ptr<PrefsClass> Prefs;

// The main screen as the defaults place windows on it: its whole area, whose left edge may lie anywhere on
// the desktop, and the part of it that the menu bar, panels and docks leave free. Both empty when there is
// none.
struct MainScreen {
    QRect geometry;
    QRect available;
};

// Assigns the defaults, placing the windows on the main screen.
void SetDefault();
// The same with the main screen given.
void SetDefault(const MainScreen& mainScreen);

// Creates a new store in Prefs; on failure the exception passes and Prefs keeps its value.
void Initialize();
// At start: creates the store; with the Command key held deletes the file and applies the
// defaults; loads the file into the variables, or applies the defaults. Drops every error.
void Raed();
// Writes every stored variable into the store and saves the file. Drops every error.
void Save();

} // namespace Preferences
