#pragma once

#include <QString>

namespace forCodePoint {

// The code point of the text's first character in upper-case hexadecimal, at least four digits and never
// cut ("0041", "1F600", "10FFFD"); empty for an empty text.
QString CharacterToCodepoint(const QString& text);

} // namespace forCodePoint
