#pragma once

#include <QString>

// The localized texts of the keyboard shortcut window's row menu and file chooser. Each takes a language
// code; empty means the interface language.
namespace LocalizedShortcutPrefs {

QString kFileNotFound(const QString& language = QString());
QString kChooseScriptFile(const QString& language = QString());
QString kFileAlreadyEnabled(const QString& language = QString());
QString kSetupInvalidCheckBox(const QString& language = QString());
QString kShortcutAlreadyEnabled(const QString& language = QString());
QString kShortcutNotSetUp(const QString& language = QString());
QString kShortcutInvalid(const QString& language = QString());
// The name of the file chooser's filter of script files.
QString kScriptFiles(const QString& language = QString());

} // namespace LocalizedShortcutPrefs
