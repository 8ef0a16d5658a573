#pragma once

#include <QString>

// Regular-expression matching and replacing for the whole system. Patterns are PCRE, compiled anew on
// every call: multiline, greedy, any Unicode line end, "\w \d \s \b" ASCII only. Nothing is reported to
// the user; empty input and bad patterns give the special results below.
namespace RegExMBSGeneral {

// True when the pattern matches anywhere; false for empty text or pattern and for a bad pattern.
bool RegExMBS_Match(const QString& text, const QString& pattern, bool ignoreCase);
// Every match replaced ("\1" and the like stand for groups); empty when text or pattern is empty,
// the text unchanged for a bad pattern.
QString RegExMBS_ReplaceAll(const QString& text, const QString& pattern, const QString& replacement,
                            bool ignoreCase);
// UTF-8 byte offset of the first match at or after the byte offset start; -1 no match; -2 empty text or
// pattern, or a bad pattern.
qint64 RegExMBS_MatchStartPointB(const QString& text, const QString& pattern, qint64 start, bool ignoreCase);
// Length in code points of the first match at or after the code point start; -1 no match or empty text
// or pattern; -2 a bad pattern.
qint64 RegExMBS_MatchStrLen(const QString& text, const QString& pattern, qint64 start, bool ignoreCase);
// Replaces the module's engine with a fresh one; unicodeProperties gives the shorthand classes their
// Unicode meaning (no caller asks for it).
void makeRegExMBS(bool ignoreCase, bool unicodeProperties);

} // namespace RegExMBSGeneral
