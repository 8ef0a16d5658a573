/*
 * Declares the shared interface texts, one accessor per text, each taking an optional language
 * code. texts() lists every entry as a (key, English default) pair, in the module's order, so the
 * whole set can be walked at once.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The shared localized texts: window titles, labels, buttons, menu items, warning rows and alerts.
// Each text takes a language code; empty means the interface language.
namespace Localized {

// Every accessor below has this same signature. The default argument is a null QString, so a call
// with no argument asks for the interface language, and passing a code asks for that language
// instead.
QString kInTrachBox(const QString& language = QString());
QString kShowInFinder(const QString& language = QString());
QString kClear(const QString& language = QString());
QString kMessageMultiBooted(const QString& language = QString());
QString kMessageCannotRunScript(const QString& language = QString());
QString kPastePlainText(const QString& language = QString());
QString kDoubleClick(const QString& language = QString());
// kMenuPreferences and kPreferences are separate entries, each with its own key, so the two can
// differ in a translation.
QString kMenuPreferences(const QString& language = QString());
QString kPreferences(const QString& language = QString());
QString kConfirm(const QString& language = QString());
QString kMessageAboutToPaste(const QString& language = QString());
QString kMessageCannotDisplay(const QString& language = QString());
QString kMessageTextTooLarge(const QString& language = QString());
QString kScript(const QString& language = QString());
QString kCancel(const QString& language = QString());
QString kLabelShowHierarchy(const QString& language = QString());
QString kLabelShowIcon(const QString& language = QString());
QString kLabel_Show_file_extension(const QString& language = QString());
QString kRegister(const QString& language = QString());
QString kLabel_Display_in_Script_folder(const QString& language = QString());
QString kLabel_Display_in_registered_folder(const QString& language = QString());
QString kUnregistered(const QString& language = QString());
QString kButtonPaste(const QString& language = QString());
QString kSave(const QString& language = QString());
QString kShortcut(const QString& language = QString());
QString kLabel_Show_Keyboard_Shortcut(const QString& language = QString());
QString kLabel_Display_files_Shortcut(const QString& language = QString());
// kShowScriptPanel, kHideScriptPanel and the later kShow_Hide_Script_Panel are three distinct
// entries, each with its own key.
QString kShowScriptPanel(const QString& language = QString());
QString kHideScriptPanel(const QString& language = QString());
// kLabel_Size and the entries kLarge, kMedium and kSmall are separate accessors, as are kMinimum
// and kMaximum further down; none of them is built from another.
QString kLabel_Size(const QString& language = QString());
QString kLarge(const QString& language = QString());
QString kMedium(const QString& language = QString());
QString kSmall(const QString& language = QString());
QString kShow_Hide_Script_Panel(const QString& language = QString());
QString kMinimum(const QString& language = QString());
QString knon_registration(const QString& language = QString());
QString kExecute_the_Script_file(const QString& language = QString());
QString kSingleClick(const QString& language = QString());
QString kShowSettingFileInFinder(const QString& language = QString());
QString kMenuShortcut(const QString& language = QString());
QString kLabel_Show_Finder_LabelColor(const QString& language = QString());
QString kCanSetShortcut(const QString& language = QString());
QString kMenuRegisterShortcut(const QString& language = QString());
QString kResetScriptPanelPosition(const QString& language = QString());
QString kMaximum(const QString& language = QString());
QString kMessageNotLoadPrefs(const QString& language = QString());
QString kMessageQuitKelbo(const QString& language = QString());
// Change_Log is the one accessor here without the k prefix, so callers must use that exact name.
QString Change_Log(const QString& language = QString());
QString kMessageNoRegisteredFolder(const QString& language = QString());
QString kMessageRegisteredFolderInTrash(const QString& language = QString());
QString kMessageNoScriptFolder(const QString& language = QString());
QString kMessageNoKeyboardShortcut(const QString& language = QString());
QString kMessageScriptsFolderInTrash(const QString& language = QString());

// Every text of the module as (key, English default), in the module's order.
QList<QPair<QString, QString>> texts();

} // namespace Localized
