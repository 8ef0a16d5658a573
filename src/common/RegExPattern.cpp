/*
 * Shared regular-expression helpers. compile fixes the system's options, and expandReplacement
 * builds one match's replacement. Four walkers convert positions by stepping character by
 * character with charAt, which counts a valid surrogate pair as one code point of four UTF-8
 * bytes.
 */
#include "common/RegExPattern.h"

namespace RegExPattern {

namespace {

// Length in UTF-8 of the character at i and how many UTF-16 units it spans. A lone surrogate
// becomes U+FFFD in UTF-8, three bytes.
std::pair<int, int> charAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return { 4, 2 };
    const char16_t u = c.unicode();
    // UTF-8 length by code unit: below 0x80 one byte, below 0x800 two, the rest of the BMP three.
    if (u < 0x80)
        return { 1, 1 };
    if (u < 0x800)
        return { 2, 1 };
    return { 3, 1 };
}

} // namespace

QRegularExpression compile(const QString& pattern, bool ignoreCase, bool unicodeClasses)
{
    QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (unicodeClasses)
        options |= QRegularExpression::UseUnicodePropertiesOption;
    // PCRE2 has no compile flag for any-newline in Qt's API; the pattern verb sets it.
    return QRegularExpression(QStringLiteral("(*ANY)") + pattern, options);
}

QString expandReplacement(const QString& replacement, const QRegularExpressionMatch& match)
{
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if (c == QLatin1Char('\\') && i + 1 < replacement.size()) {
            const QChar next = replacement.at(i + 1);
            if (next >= QLatin1Char('0') && next <= QLatin1Char('9')) {
                // Only one digit is read, so "\12" is group 1 followed by "2".
                out += match.captured(next.unicode() - '0');
                ++i;
                continue;
            }
            // Any other escape, such as "\n", is copied unchanged, and so is a trailing backslash.
            if (next == QLatin1Char('\\')) {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

qsizetype utf16IndexOfByte(const QString& text, qint64 bytes)
{
    qint64 done = 0;
    qsizetype i = 0;
    while (i < text.size() && done < bytes) {
        const auto [len, units] = charAt(text, i);
        done += len;
        i += units;
    }
    // Take "aé" with bytes 2: 'a' gives 1 and é brings the count to 3 at index 2, so 2 is
    // returned, rounded up. With bytes 4 the text runs out at 3, giving -1.
    return done < bytes ? -1 : i;
}

qint64 byteOffsetOf(const QString& text, qsizetype index)
{
    qint64 bytes = 0;
    // An index inside a surrogate pair counts the whole pair, four bytes.
    for (qsizetype i = 0; i < index && i < text.size();) {
        const auto [len, units] = charAt(text, i);
        bytes += len;
        i += units;
    }
    return bytes;
}

qsizetype utf16IndexOfChar(const QString& text, qint64 chars)
{
    qsizetype i = 0;
    for (qint64 n = 0; n < chars && i < text.size(); ++n)
        i += charAt(text, i).second;
    return i;
}

qint64 codePointsBetween(const QString& text, qsizetype from, qsizetype to)
{
    qint64 n = 0;
    for (qsizetype i = from; i < to && i < text.size(); ++n)
        i += charAt(text, i).second;
    return n;
}

} // namespace RegExPattern
