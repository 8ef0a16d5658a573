/*
 * Implements the general match and replace helpers over one module-wide engine. Each entry point
 * rejects empty text or pattern, resets the engine and its flags through makeRegExMBS, and
 * compiles. It then maps positions between UTF-16 and code points or UTF-8 bytes with
 * RegExPattern. The engine and flags are shared globals, so calls must not run concurrently.
 */
#include "common/RegExMBSGeneral.h"

#include "common/RegExPattern.h"

#include <QRegularExpression>

namespace RegExMBSGeneral {

namespace {

// The module's one engine, replaced by every call that gets past its empty-input test.
QRegularExpression r;
// Read only by Compile and set only by makeRegExMBS.
bool rIgnoreCase = false;
bool rUnicodeProperties = false;

bool Compile(const QString& pattern)
{
    r = RegExPattern::compile(pattern, rIgnoreCase, rUnicodeProperties);
    return r.isValid();
}

} // namespace

void makeRegExMBS(bool ignoreCase, bool unicodeProperties)
{
    r = QRegularExpression();
    rIgnoreCase = ignoreCase;
    rUnicodeProperties = unicodeProperties;
}

bool RegExMBS_Match(const QString& text, const QString& pattern, bool ignoreCase)
{
    if (text.isEmpty() || pattern.isEmpty())
        return false;
    makeRegExMBS(ignoreCase, false);
    if (!Compile(pattern))
        return false;
    return r.match(text).hasMatch();
}

QString RegExMBS_ReplaceAll(const QString& text, const QString& pattern, const QString& replacement,
                            bool ignoreCase)
{
    if (text.isEmpty() || pattern.isEmpty())
        return {};
    makeRegExMBS(ignoreCase, false);
    if (!Compile(pattern))
        return text;
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = r.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match's end and this match's start. For example,
        // "a1b2" with "\d" and "<\0>" gives "a<1>b<2>".
        out += QStringView(text).mid(copied, m.capturedStart() - copied);
        out += RegExPattern::expandReplacement(replacement, m);
        copied = m.capturedEnd();
    }
    out += QStringView(text).mid(copied);
    return out;
}

qint64 RegExMBS_MatchStartPointB(const QString& text, const QString& pattern, qint64 start, bool ignoreCase)
{
    if (text.isEmpty() || pattern.isEmpty())
        return -2;
    makeRegExMBS(ignoreCase, false);
    if (!Compile(pattern))
        return -2;
    // In "éa", where é is two UTF-8 bytes, start 1 rounds up to index 1. A start past the last
    // byte gives -1, and the function reports no match.
    const qsizetype from = RegExPattern::utf16IndexOfByte(text, qMax<qint64>(start, 0));
    if (from < 0)
        return -1;
    const QRegularExpressionMatch m = r.match(text, from);
    if (!m.hasMatch())
        return -1;
    // Converts back to bytes: "a" in "éa" starts at UTF-16 index 1, which is reported as byte 2.
    return RegExPattern::byteOffsetOf(text, m.capturedStart());
}

qint64 RegExMBS_MatchStrLen(const QString& text, const QString& pattern, qint64 start, bool ignoreCase)
{
    if (text.isEmpty() || pattern.isEmpty())
        return -1;
    makeRegExMBS(ignoreCase, false);
    if (!Compile(pattern))
        return -2;
    const QRegularExpressionMatch m
        = r.match(text, RegExPattern::utf16IndexOfChar(text, qMax<qint64>(start, 0)));
    if (!m.hasMatch())
        return -1;
    return RegExPattern::codePointsBetween(text, m.capturedStart(), m.capturedEnd());
}

} // namespace RegExMBSGeneral
