#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The fixed AppleScript texts sent to Illustrator. "XXX" stands for the Illustrator bundle path,
// "myFile" for a script path; the text to insert travels as the property myText, never in the source.
namespace forIllustrator {

inline const QString kPlaceholderApp = QStringLiteral("XXX");
inline const QString kPlaceholderFile = QStringLiteral("myFile");
inline const QString kInsertTextProperty = QStringLiteral("myText");

extern const QString kActivateTemplate;
extern const QString kJavaScriptTemplate;
extern const QString kSelectionTestTemplate;
extern const QString kInsertionTemplate;

// Backslashes doubled first, then a backslash before every double quote.
QString escapeForAppleScript(const QString& value);

// Replaces the first occurrence of each placeholder in the template by its escaped value. All
// placeholders are located in the original template, so a value can never feed a later placeholder.
QString fillTemplate(const QString& templ, const QList<QPair<QString, QString>>& values);

} // namespace forIllustrator
