#pragma once

#include "common/FolderItem.h"

#include <QString>
#include <QVariant>

class QWidget;

// Shared helpers without state.
namespace General {

// Makes this application the active one, even while another application is in front.
void SetFrontMyself();

// A property-list value as text: a string as itself, a list as its elements' texts (by this same rule)
// joined by ", ", anything else (none included) as the empty text.
QString CFObjectMBStoString(const QVariant& value);

// Width in points of text drawn in the named font ("System": the application's font) at the default size,
// truncated toward zero.
int getSystemFontWidth(const QString& fontName, const QString& text);

// True when the item exists and one component of its native path is ".Trash" or ".Trashes" (any case), or
// it lies in the desktop's own trash.
bool IsInTrash(const FolderItem& item);

// Shows an existing item selected in the file manager; nothing for none or a missing item. Where no file
// manager can show it, tells the user the folder that holds it.
void ShowInFinder(const FolderItem& item);
// That telling, with "%1" for the folder; empty language: the interface language.
QString kMessageNoFileManager(const QString& language = QString());

// The fatal alert: one "Quit" button; the application quits once it is dismissed.
void ShowAlertQuit(const QString& message, const QString& explanation, QWidget* parent = nullptr);

} // namespace General
