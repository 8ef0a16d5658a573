/*
 * Defines the shortcut window's localized texts, each looked up in the requested language by a key
 * of its own, with its English text passed along.
 */
#include "shortcuts/LocalizedShortcutPrefs.h"

#include "common/Localization.h"

namespace LocalizedShortcutPrefs {

// #name builds the key from the function's name, so kScriptFiles looks up
// "LocalizedShortcutPrefs.kScriptFiles"; renaming a function changes its key.
#define SHORTCUT_TEXT(name, english)                                                                         \
    QString name(const QString& language)                                                                    \
    {                                                                                                        \
        return Localization::text(QStringLiteral("LocalizedShortcutPrefs." #name), QStringLiteral(english),  \
                                  language);                                                                 \
    }

// Each line defines one function; the default language argument comes only from the header's
// declarations.
SHORTCUT_TEXT(kFileNotFound, "The file is not found. ")
SHORTCUT_TEXT(kChooseScriptFile, "Choose a Script File")
SHORTCUT_TEXT(kFileAlreadyEnabled, "The same file is already enabled.")
SHORTCUT_TEXT(kSetupInvalidCheckBox, "This setup is invalid by the check box")
SHORTCUT_TEXT(kShortcutAlreadyEnabled, "The same shortcut is already enabled")
SHORTCUT_TEXT(kShortcutNotSetUp, "Shortcut is not set up")
SHORTCUT_TEXT(kShortcutInvalid, "The shortcut is invalid")
SHORTCUT_TEXT(kScriptFiles, "Script Files")

#undef SHORTCUT_TEXT

} // namespace LocalizedShortcutPrefs
