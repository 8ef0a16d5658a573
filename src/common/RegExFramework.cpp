/*
 * Replaces the first match of a user pattern through the module's single engine, reg. The engine
 * is recompiled on each call that gets past the empty and lone-anchor checks. Positions arrive in
 * code points and are mapped to UTF-16 with RegExPattern.
 */
#include "common/RegExFramework.h"

#include "common/Localization.h"
#include "common/MsgBox.h"
#include "common/RegExPattern.h"

#include <QRegularExpression>

namespace RegExFramework {

namespace {

QRegularExpression reg;

bool isLoneAnchor(const QString& pattern)
{
    // The comparison ignores case, so "\B" is refused as well as "\b".
    for (const char* anchor : { "^", "$", "\\b" })
        if (pattern.compare(QLatin1String(anchor), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString kAlert_Metacharacters(const QString& language)
{
    return Localization::text(QStringLiteral("RegExFramework.kAlert_Metacharacters"),
                              QStringLiteral("Metacharacters ^ $ \\b cannot be used alone."), language);
}

void MakeRegEx()
{
    reg = QRegularExpression();
}

QString Replace(const QString& source, const QString& pattern, const QString& replacement, qint64 startChars,
                bool caseSensitive)
{
    if (source.isEmpty() || pattern.isEmpty())
        return source;
    if (isLoneAnchor(pattern)) {
        MsgBox(kAlert_Metacharacters());
        return source;
    }
    MakeRegEx();
    reg = RegExPattern::compile(pattern, !caseSensitive);
    if (!reg.isValid()) {
        MsgBox(QStringLiteral("RegEx error: \n") + reg.errorString());
        return {};
    }
    const QRegularExpressionMatch m
        = reg.match(source, RegExPattern::utf16IndexOfChar(source, qMax<qint64>(startChars, 0)));
    if (!m.hasMatch())
        return source;
    return source.left(m.capturedStart()) + RegExPattern::expandReplacement(replacement, m)
        + source.mid(m.capturedEnd());
}

} // namespace RegExFramework
