/*
 * Localized interface texts. The LOCALIZED_TEXTS list pairs each name with its English text, and
 * the Localization.h macros expand it into one lookup function per name plus texts(), the full
 * key/default table. Each lookup asks Localization::text for the key "Localized." plus the name,
 * in the given language. It falls back to the English text when the language has no Localizable
 * file or the file has no string for that key.
 */
#include "common/Localized.h"

#include "common/Localization.h"

namespace Localized {

// Each X(name, u"English") line becomes both a function and a table entry. Every line except the
// last must end in a backslash, or the macro stops early. A name used twice defines the same
// function twice and fails to compile. Renaming an entry changes its key, so translation files
// still holding the old key stop matching and English is shown. The u"" literals are UTF-16, read
// with QString::fromUtf16, so "…" and "\n" reach the text as written.
#define LOCALIZED_TEXTS(X)                                                                                   \
    X(kInTrachBox, u"The file is in a Trash Box. ")                                                          \
    X(kShowInFinder, u"Show in Finder")                                                                      \
    X(kClear, u"Clear")                                                                                      \
    X(kMessageMultiBooted, u"Plural Illustrator.app are launched.")                                          \
    X(kMessageCannotRunScript,                                                                               \
      u"You are going to execute AppleScript or JXA file.\nYou cannot execute this operation.")              \
    X(kPastePlainText, u"Paste Plain Text")                                                                  \
    X(kDoubleClick, u"Double-click")                                                                         \
    X(kMenuPreferences, u"Preferences…")                                                                     \
    X(kPreferences, u"Kelbo - Preferences")                                                                  \
    X(kConfirm, u"Confirm")                                                                                  \
    X(kMessageAboutToPaste, u"You are about to paste a uncomposable combining character")                    \
    X(kMessageCannotDisplay, u"Illustrator.app which supported a combining character is after CC 2014.")     \
    X(kMessageTextTooLarge, u"The text on the clipboard is too large to paste into Illustrator.")             \
    X(kScript, u"Script")                                                                                    \
    X(kCancel, u"Cancel")                                                                                    \
    X(kLabelShowHierarchy, u"Show hierarchy")                                                                \
    X(kLabelShowIcon, u"Show icon")                                                                          \
    X(kLabel_Show_file_extension, u"Show file extension")                                                    \
    X(kRegister, u"Register")                                                                                \
    X(kLabel_Display_in_Script_folder, u"Display inside the scripts folder in Illustrator")                  \
    X(kLabel_Display_in_registered_folder, u"Display inside a registered folder")                            \
    X(kUnregistered, u"Unregistered")                                                                        \
    X(kButtonPaste, u"Paste")                                                                                \
    X(kSave, u"Save")                                                                                        \
    X(kShortcut, u"Kelbo - Keyboard Shortcut")                                                               \
    X(kLabel_Show_Keyboard_Shortcut, u"Show keyboard shortcut")                                              \
    X(kLabel_Display_files_Shortcut, u"Display files with registered keyboard shortcuts")                    \
    X(kShowScriptPanel, u"Show Script Panel")                                                                \
    X(kHideScriptPanel, u"Hide Script Panel")                                                                \
    X(kLabel_Size, u"Script list size:")                                                                     \
    X(kLarge, u"Large")                                                                                      \
    X(kMedium, u"Medium")                                                                                    \
    X(kSmall, u"Small")                                                                                      \
    X(kShow_Hide_Script_Panel, u"Show/Hide Script Panel")                                                    \
    X(kMinimum, u"Smallest")                                                                                 \
    X(knon_registration, u"(non-registration)")                                                              \
    X(kExecute_the_Script_file, u"Execute the script file:")                                                 \
    X(kSingleClick, u"Single-click")                                                                         \
    X(kShowSettingFileInFinder, u"Show the Setting file in Finder")                                          \
    X(kMenuShortcut, u"Keyboard Shortcut…")                                                                  \
    X(kLabel_Show_Finder_LabelColor, u"Show Finder tag color")                                               \
    X(kCanSetShortcut, u"You can set a keyboard shortcut by key operation.")                                 \
    X(kMenuRegisterShortcut, u"Register Keyboard Shortcut...")                                               \
    X(kResetScriptPanelPosition, u"Reset Script Panel Position")                                             \
    X(kMaximum, u"Extra Large")                                                                              \
    X(kMessageNotLoadPrefs, u"The initial setting did not work properly.")                                   \
    X(kMessageQuitKelbo, u"Quit Kelbo.")                                                                     \
    X(Change_Log, u"Change Log")                                                                             \
    X(kMessageNoRegisteredFolder, u"There is no registered folder.")                                         \
    X(kMessageRegisteredFolderInTrash, u"The registered folder is in the trash.")                            \
    X(kMessageNoScriptFolder, u"There is no script folder in Illustrator.")                                  \
    X(kMessageNoKeyboardShortcut, u"Keyboard shortcut is not registered.")                                   \
    X(kMessageScriptsFolderInTrash, u"The scripts folder is in the trash.")

// The generated functions and texts() name kKeyPrefix unqualified, so it must be declared in this
// namespace before the expansion. Changing it changes every key at once, and all texts would fall
// back to English until the translation files use the new prefix.
const QLatin1String kKeyPrefix("Localized.");

// For example, kSave("ja") calls Localization::text("Localized.kSave", "Save", "ja"). That reads
// the "Localized.kSave" string from Localizable.ja.json, or answers "Save" when there is no file
// or no such string. texts() lists the pairs in list order, starting with "Localized.kInTrachBox"
// and its English sentence.
KELBO_DEFINE_LOCALIZED_TEXTS(LOCALIZED_TEXTS)

} // namespace Localized
