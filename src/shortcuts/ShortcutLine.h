#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One line of "Shortcut.setting" as the shortcut window reads and writes it: five fields joined by "::"
// (Base64 alias string, Base64 hotkey string, check box, active, entry type).
namespace ShortcutLine {

inline const QString kTypePastePlainText = QStringLiteral("0");
inline const QString kTypeShowHidePanel = QStringLiteral("1");
inline const QString kTypeScript = QStringLiteral("2");

struct Fields {
    QByteArray aliasString;
    QString hotkey;
    bool checkbox = false;
    QString entryType;
};

// The fields of a line; none for a line with fewer than five fields or with a field that is not Base64
// (a hand-edited or damaged file). Fields after the fifth and the stored active flag are not read.
std::optional<Fields> parse(const QString& line);

// The line of a built-in row (its first field is empty).
QString builtInLine(const QString& hotkey, bool checkbox, bool active, const QString& entryType);

} // namespace ShortcutLine
