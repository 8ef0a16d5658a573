/*
 * Reads the shortcut lines kept in memory by ShortcutPrefs and answers, for one script path,
 * whether a line names it, whether that line is active, and its shortcut as text. Each line is
 * split on "::" and its Base64 alias and hotkey fields are decoded by parseLine, and the alias is
 * resolved to a file. The free functions scan every line on each call. Index resolves each line
 * once and keys it by path, so a whole list build does one scan. keyEquivalentText and keySequence
 * turn display text into menu text, and menu text into a Qt key sequence.
 */
#include "panel/PanelHotKeyTexts.h"

#include "common/AliasConvert.h"
#include "common/RegExMBSGeneral.h"
#include "illustrator/Mapping.h"
#include "illustrator/ShortcutPrefs.h"
#include "panel/PanelPathKey.h"

namespace PanelHotKeyTexts {

namespace {

std::optional<QByteArray> decode(const QString& field)
{
    // With AbortOnBase64DecodingErrors a malformed field gives a failed result instead of partly
    // decoded bytes, so parseLine drops that line.
    const auto result
        = QByteArray::fromBase64Encoding(field.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

// The first usable line whose file exists at that path.
std::optional<Line> lineOf(const QString& path)
{
    for (const QString& text : std::as_const(ShortcutPrefs::pArrRegist)) {
        const std::optional<Line> line = parseLine(text);
        if (!line || line->aliasString.isEmpty())
            continue;
        // Lines whose alias no longer resolves to an existing item are skipped, so a later line
        // for the same path can still match; the path comparison ignores case.
        const FolderItem item = AliasConvert::toFolderitem(line->aliasString);
        if (item.Exists() && item.NativePath().compare(path, Qt::CaseInsensitive) == 0)
            return line;
    }
    return std::nullopt;
}

bool ensureLines()
{
    // The file is read only when no line is in memory, so a file with no lines is read again on
    // every call.
    if (ShortcutPrefs::pArrRegist.isEmpty())
        ShortcutPrefs::ShortcutSettingRead();
    return !ShortcutPrefs::pArrRegist.isEmpty();
}

QString textOf(const Line& line, bool keyEquivalent)
{
    // An empty display text stays empty in both forms, so callers get an empty string for a hotkey
    // that Mapping cannot show.
    const QString display = Mapping::HotkeyDisplayText(line.hotkey);
    if (display.isEmpty() || !keyEquivalent)
        return display;
    return keyEquivalentText(display);
}

QString wordOf(QChar c)
{
    // Modifier and arrow symbols become the words that keySequence and keyOf look up; any other
    // character, digits included, passes through unchanged.
    switch (c.unicode()) {
    case 0x2318:
        return QStringLiteral("Cmd");
    case 0x21E7:
        return QStringLiteral("shift");
    case 0x2325:
        return QStringLiteral("opt");
    case 0x2303:
        return QStringLiteral("Ctrl");
    case 0x21DE:
        return QStringLiteral("PageUp");
    case 0x21DF:
        return QStringLiteral("PageDown");
    case 0x2191:
        return QStringLiteral("Up");
    case 0x2190:
        return QStringLiteral("Left");
    case 0x2192:
        return QStringLiteral("Right");
    case 0x2193:
        return QStringLiteral("Down");
    default:
        return QString(c);
    }
}

Qt::Key keyOf(const QString& name)
{
    static const QHash<QString, Qt::Key> named {
        { QStringLiteral("PageUp"), Qt::Key_PageUp }, { QStringLiteral("PageDown"), Qt::Key_PageDown },
        { QStringLiteral("Up"), Qt::Key_Up },         { QStringLiteral("Down"), Qt::Key_Down },
        { QStringLiteral("Left"), Qt::Key_Left },     { QStringLiteral("Right"), Qt::Key_Right },
        { QStringLiteral("\u21A9"), Qt::Key_Return }, { QStringLiteral("\u21E5"), Qt::Key_Tab },
        { QStringLiteral("\u2423"), Qt::Key_Space },  { QStringLiteral("\u232B"), Qt::Key_Backspace },
        { QStringLiteral("\u238B"), Qt::Key_Escape }, { QStringLiteral("\u2326"), Qt::Key_Delete },
        { QStringLiteral("\u2196"), Qt::Key_Home },   { QStringLiteral("\u2198"), Qt::Key_End },
        { QStringLiteral("\u2327"), Qt::Key_Clear },  { QStringLiteral("\u2324"), Qt::Key_Enter },
    };
    // Named keys are tried first, so "Up" or "PageDown" never reach the F-key or single-character
    // rules below.
    if (const auto it = named.constFind(name); it != named.constEnd())
        return it.value();
    // "F11" gives Key_F1 + 10, which is Key_F11; a bare "F" has size 1 and falls through to the
    // letter F, while "F0", "F36" or "Fx" give no key.
    if (name.size() > 1 && name.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 35)
            return Qt::Key(Qt::Key_F1 + n - 1);
        return Qt::Key_unknown;
    }
    // Only Latin-1 characters are taken, and they are upper-cased, so "a" gives the same key as
    // "A" (Qt::Key_A).
    if (name.size() == 1 && name.at(0).unicode() >= 0x20 && name.at(0).unicode() < 0x100)
        return Qt::Key(name.at(0).toUpper().unicode());
    return Qt::Key_unknown;
}

} // namespace

std::optional<Line> parseLine(const QString& text)
{
    const QStringList fields = text.split(QStringLiteral("::"));
    // Fields 2 and 4 are never read, but a line needs all five to count.
    if (fields.size() < 5)
        return std::nullopt;
    const auto alias = decode(fields.at(0));
    const auto hotkey = decode(fields.at(1));
    if (!alias || !hotkey)
        return std::nullopt;
    // The hotkey bytes are taken as UTF-8, and only a fourth field of exactly "1" marks the line
    // active.
    return Line { *alias, QString::fromUtf8(*hotkey), fields.at(3) == QLatin1String("1") };
}

bool IsRegisteredHotKeyFile(const QString& path)
{
    // Unlike the other lookups this reloads the lines every time, so it sees changes made to the
    // file since the last read.
    ShortcutPrefs::ShortcutSettingRead();
    if (ShortcutPrefs::pArrRegist.isEmpty())
        return false;
    return lineOf(path).has_value();
}

bool IsActiveHotKey(const QString& path)
{
    if (!ensureLines())
        return false;
    const std::optional<Line> line = lineOf(path);
    return line && line->active;
}

QString getHotKeyString(const QString& path, bool keyEquivalent)
{
    if (!ensureLines())
        return {};
    const std::optional<Line> line = lineOf(path);
    return line ? textOf(*line, keyEquivalent) : QString();
}

Index Index::load()
{
    Index index;
    if (!ensureLines())
        return index;
    for (const QString& text : std::as_const(ShortcutPrefs::pArrRegist)) {
        const std::optional<Line> line = parseLine(text);
        if (!line || line->aliasString.isEmpty())
            continue;
        const FolderItem item = AliasConvert::toFolderitem(line->aliasString);
        if (!item.Exists())
            continue;
        const QString key = PanelPathKey::of(item.NativePath());
        // When several lines resolve to the same key, the first one wins, as in lineOf; paths are
        // compared by PanelPathKey::of here, not by the case-insensitive compare.
        if (!index.m_lines.contains(key))
            index.m_lines.insert(key, *line);
    }
    return index;
}

const Line* Index::find(const QString& path) const
{
    // Most scripts have no shortcut, often none has: no key to make then.
    if (m_lines.isEmpty())
        return nullptr;
    const auto it = m_lines.constFind(PanelPathKey::of(path));
    return it == m_lines.constEnd() ? nullptr : &it.value();
}

bool Index::IsActiveHotKey(const QString& path) const
{
    const Line* line = find(path);
    return line && line->active;
}

QString Index::getHotKeyString(const QString& path, bool keyEquivalent) const
{
    const Line* line = find(path);
    return line ? textOf(*line, keyEquivalent) : QString();
}

Index::Answer Index::lookup(const QString& path, bool keyEquivalent) const
{
    const Line* line = find(path);
    if (!line)
        return {};
    return { textOf(*line, keyEquivalent), line->active };
}

QString keyEquivalentText(const QString& displayText)
{
    if (displayText.isEmpty())
        return {};
    QString out;
    for (qsizetype i = 0; i < displayText.size(); ++i) {
        // A character beyond the first plane stays whole: half of one would stop the clean-up below.
        if (displayText.at(i).isHighSurrogate() && i + 1 < displayText.size()
            && displayText.at(i + 1).isLowSurrogate()) {
            out += QLatin1Char('-') + displayText.mid(i, 2);
            ++i;
            continue;
        }
        // Each character gets a leading "-", so "⌥⌘F11" becomes "-opt-Cmd-F-1-1" before the
        // clean-up.
        out += QLatin1Char('-') + wordOf(displayText.at(i));
    }
    // The leading dash goes first; then "F-1" closes up to "F1", and "F1-1" to "F11". The worked
    // example ends as "opt-Cmd-F11".
    out = RegExMBSGeneral::RegExMBS_ReplaceAll(out, QStringLiteral("^\\-+"), QString(), false);
    out = RegExMBSGeneral::RegExMBS_ReplaceAll(out, QStringLiteral("F-(\\d)"), QStringLiteral("F\\1"), false);
    out = RegExMBSGeneral::RegExMBS_ReplaceAll(out, QStringLiteral("F(\\d)-(\\d)"), QStringLiteral("F\\1\\2"),
                                               false);
    // Any text with something before F16 to F19 is emptied, so those keys only appear without
    // modifiers.
    out = RegExMBSGeneral::RegExMBS_ReplaceAll(out, QStringLiteral("^.+F1[6-9]$"), QString(), false);
    return out;
}

QKeySequence keySequence(const QString& keyEquivalent)
{
    if (keyEquivalent.isEmpty())
        return {};
    // The key itself may be "-": only the words before the last separator are modifiers.
    QString rest = keyEquivalent;
    Qt::KeyboardModifiers modifiers;
    static const struct {
        QLatin1String word;
        Qt::KeyboardModifier modifier;
    } kWords[] = {
        { QLatin1String("Cmd-"), Qt::MetaModifier },
        { QLatin1String("Ctrl-"), Qt::ControlModifier },
        { QLatin1String("opt-"), Qt::AltModifier },
        { QLatin1String("shift-"), Qt::ShiftModifier },
    };
    // Each pass strips whatever modifier words start the rest, in table order, and passes repeat
    // until none matches. "opt-Cmd-F11" loses "opt-" in the first pass, "Cmd-" in the second and
    // leaves "F11". The size check keeps at least one character, so "shift--" leaves "-" as the
    // key.
    for (bool found = true; found && rest.size() > 1;) {
        found = false;
        for (const auto& w : kWords) {
            if (rest.startsWith(w.word) && rest.size() > w.word.size()) {
                modifiers |= w.modifier;
                rest.remove(0, w.word.size());
                found = true;
            }
        }
    }
    const Qt::Key key = keyOf(rest);
    if (key == Qt::Key_unknown)
        return {};
    return QKeySequence(QKeyCombination(modifiers, key));
}

} // namespace PanelHotKeyTexts
