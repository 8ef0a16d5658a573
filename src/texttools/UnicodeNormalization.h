#pragma once

#include <QString>

// The four Unicode normalisation forms, and an NFC that leaves composition-excluded characters alone.
namespace UnicodeNormalization {

// The text in the named form ("NFC", "NFD", "NFKC", "NFKD", any letter case); empty for another name.
QString Form(const QString& formName, const QString& text);

QString NFC(const QString& text);

// NFC that keeps every composition-excluded character (Ohm sign, Greek oxia letters, CJK compatibility
// ideographs...) exactly as it was.
QString NFC_Safety(const QString& text);

// A fresh random UUID in upper-case text form.
QString GetUUID();

// Text of the first match at or after the start (in code points), or an empty text.
QString MachStr(const QString& text, const QString& pattern, qint64 start, bool caseSensitive);

// True when the pattern matches with "^" and "$" bound to the ends of the whole text.
bool Mach_TreatAsOneLIne(const QString& text, const QString& pattern, qint64 start, bool caseSensitive);

// Member of the composition-exclusion class: Full_Composition_Exclusion plus the two CJK compatibility
// ideograph blocks taken whole.
bool isCompositionExcluded(char32_t codePoint);

} // namespace UnicodeNormalization
