#include "panel/PanelScriptNames.h"

#include "common/RegExPattern.h"
#include "prefs/Preferences.h"

#include <QRegularExpression>
#include <algorithm>

namespace PanelScriptNames {

namespace {

// The line ends of the shared engine's any-newline mode, where its multi-line "$" also matches.
bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The engine's "\w": ASCII only, as it never gets Unicode classes.
bool isWordCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

bool isJavaScriptExtension(const QString& ext)
{
    for (const char* e : { "js", "jsx", "jsxbin" })
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isAppleScriptExtension(const QString& ext)
{
    for (const char* e : { "scpt", "scptd", "applescript", "app" })
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString extensionOf(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

QString shownName(const QString& name)
{
    if (Preferences::pShowNameExt || name.isEmpty())
        return name;
    // Without a line break "$" is only the end, so the one match there can be is the last "." followed by
    // word characters alone; a list build asks this for every row and needs no engine for it.
    if (std::none_of(name.cbegin(), name.cend(), [](QChar c) { return isLineBreak(c.unicode()); })) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || dot + 1 == name.size())
            return name;
        for (qsizetype i = dot + 1; i < name.size(); ++i)
            if (!isWordCharacter(name.at(i).unicode()))
                return name;
        return name.left(dot);
    }
    // The shared engine's compile options, compiled once.
    static const QRegularExpression extension = RegExPattern::compile(QStringLiteral("\\.\\w+$"), false);
    return QString(name).remove(extension);
}

} // namespace PanelScriptNames
