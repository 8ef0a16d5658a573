/*
 * Reads the first UTF-16 unit and joins it with a following low surrogate into one code point. It
 * then formats that code point as hexadecimal, zero-padded to four digits.
 */
#include "common/forCodePoint.h"

namespace forCodePoint {

QString CharacterToCodepoint(const QString& text)
{
    if (text.isEmpty())
        return {};
    char32_t cp = text.at(0).unicode();
    if (text.at(0).isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        cp = QChar::surrogateToUcs4(text.at(0), text.at(1));
    return QStringLiteral("%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace forCodePoint
