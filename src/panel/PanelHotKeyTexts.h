#pragma once

#include <QByteArray>
#include <QHash>
#include <QKeySequence>
#include <QString>
#include <optional>

// What "Shortcut.setting" says about one script file, for the panel: whether a line names it, whether its
// shortcut is active, and its shortcut as display text (⌥⌘F11) or as key-equivalent text (opt-Cmd-F11).
// Works on the lines in memory (ShortcutPrefs::pArrRegist), reading the file where said.
namespace PanelHotKeyTexts {

// The fields of one line that the panel reads. Lines with fewer than five fields or with bad Base64 in the
// alias or hotkey field are not lines at all for the panel.
struct Line {
    QByteArray aliasString;
    QString hotkey;
    bool active = false;
};
std::optional<Line> parseLine(const QString& line);

// The lines in memory keyed by the path each line's file resolves to now (first line per file wins): one
// decode and resolve per line for a whole list build instead of one per line per row. Answers what
// IsActiveHotKey and getHotKeyString answer, as long as the lines and the files stay as they were.
class Index
{
public:
    // Loads the lines by the rule of IsActiveHotKey (reading the file only when none is in memory).
    static Index load();
    bool IsActiveHotKey(const QString& path) const;
    QString getHotKeyString(const QString& path, bool keyEquivalent) const;
    // Both answers for one path with a single lookup.
    struct Answer {
        QString text;
        bool active = false;
    };
    Answer lookup(const QString& path, bool keyEquivalent) const;

private:
    const Line* find(const QString& path) const;
    QHash<QString, Line> m_lines;
};

// Reads the file first, whatever is in memory; true when a line refers to the file (path, any case).
bool IsRegisteredHotKeyFile(const QString& path);
// True when the first line of the file has its active flag "1". Reads the file only when no line is in
// memory.
bool IsActiveHotKey(const QString& path);
// The shortcut of the first line of the file; empty when there is none.
QString getHotKeyString(const QString& path, bool keyEquivalent);

// The menu form of a shortcut display text: ⌥⌘F11 -> "opt-Cmd-F11"; empty for F16-F19 with modifiers.
QString keyEquivalentText(const QString& displayText);

// The key sequence of a key-equivalent text, as the keys are pressed here: Cmd is the Super key (Qt's Meta),
// Ctrl the Control key, opt Alt. Empty for an empty text or a key without a name here.
QKeySequence keySequence(const QString& keyEquivalent);

} // namespace PanelHotKeyTexts
