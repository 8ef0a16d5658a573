#pragma once

#include <QRegularExpression>
#include <QString>

class QPlainTextEdit;

// Regular-expression find-next and replace-in-selection on a text view. Results: 0 found and selected,
// or replaced; -1 nothing found or nothing to replace; -2 the pattern does not compile.
namespace forTextViewFind {

// The search object of the current search, replaced at every search.
extern QRegularExpression reg;

// A new search object: multiline, any newline sequence ends a line, greedy, case-insensitive on request.
void RegExMBSMake(bool caseInsensitive);

// Selects the next match after the selection, wrapping around to the first match of the text.
qint64 RegExMBS_LoopSearch(QPlainTextEdit* view, const QString& pattern, bool caseInsensitive);

// Selects the first match of the text.
qint64 RegExMBS_WrapAround(QPlainTextEdit* view, const QString& pattern, bool caseInsensitive);

// Replaces every match inside the selection (group references such as \1 allowed) and selects the result.
qint64 RegExMBS_ReplaceSelection(QPlainTextEdit* view, const QString& pattern, const QString& replacement,
                                 bool caseInsensitive);

} // namespace forTextViewFind
