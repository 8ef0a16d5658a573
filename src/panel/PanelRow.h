#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QVariant>

// The row kinds of the panel list (column 2's text).
namespace PanelRowKind {
inline const QString Folder = QStringLiteral("fold");
inline const QString JavaScript = QStringLiteral("JS");
inline const QString AppleScript = QStringLiteral("AS");
inline const QString Warning = QStringLiteral("Warning");
} // namespace PanelRowKind

// One row of the panel list: three columns of text, a tag per column, a picture. A row's file, kind,
// shortcut state and Finder label live only here.
struct PanelRow {
    QString text[3];
    // Column 0: alias string (QByteArray); column 1: Finder label index (int); column 2: shortcut active
    // (bool).
    QVariant tag[3];
    QIcon picture;
    // Nesting level in a hierarchical list (0 for top-level rows).
    int depth = 0;
    // A folder row that can be opened (only in a hierarchical list).
    bool expandable = false;
    bool expanded = false;

    const QString& kind() const { return text[2]; }
    // Row kinds compare ignoring letter case.
    bool isKind(const QString& k) const { return text[2].compare(k, Qt::CaseInsensitive) == 0; }
    // The alias string of the row's file or folder; empty on a warning row.
    QByteArray aliasString() const { return tag[0].toByteArray(); }
    // A tag without a number counts as no label.
    int labelIndex() const
    {
        bool ok = false;
        const int v = tag[1].toInt(&ok);
        return ok ? v : 0;
    }
    // A tag without a value counts as not active.
    bool shortcutActive() const { return tag[2].isValid() && tag[2].toBool(); }
};
