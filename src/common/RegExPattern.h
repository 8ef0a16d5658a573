#pragma once

#include <QRegularExpression>
#include <QString>

// What the two regular-expression modules share: the system's compile options, the replacement syntax
// and the conversions between UTF-16 positions and the UTF-8 bytes or code points callers count in.
namespace RegExPattern {

// Multiline, greedy, any Unicode line end ends a line; "\w \d \s \b" stay ASCII unless unicodeClasses.
QRegularExpression compile(const QString& pattern, bool ignoreCase, bool unicodeClasses = false);

// The replacement for one match: "\0" to "\9" stand for the groups' texts (empty for a group that did
// not take part), "\\" for one backslash; everything else is taken as written.
QString expandReplacement(const QString& replacement, const QRegularExpressionMatch& match);

// UTF-16 index at which the first `bytes` bytes of the text's UTF-8 form end (rounded up to the next
// character inside a character); -1 beyond the end.
qsizetype utf16IndexOfByte(const QString& text, qint64 bytes);
// Length in UTF-8 bytes of text[0, index).
qint64 byteOffsetOf(const QString& text, qsizetype index);
// UTF-16 index after the first `chars` code points (the whole text when it has fewer).
qsizetype utf16IndexOfChar(const QString& text, qint64 chars);
// Number of code points in text[from, to).
qint64 codePointsBetween(const QString& text, qsizetype from, qsizetype to);

} // namespace RegExPattern
