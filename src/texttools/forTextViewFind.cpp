/*
 * Runs regular-expression find-next and replace-in-selection on a QPlainTextEdit. The compiled
 * pattern is kept in the namespace-wide reg, which every search rebuilds. RegExMBS_LoopSearch
 * searches from the end of the selection and, when nothing follows, hands over to
 * RegExMBS_WrapAround, which searches from the start of the text. A found match is selected and
 * highlighted through forNSTextView. When the view belongs to a TextSearchWindow, that window's
 * code-point label is refreshed.
 */
#include "texttools/forTextViewFind.h"

#include "common/RegExMBSGeneral.h"
#include "common/RegExPattern.h"
#include "texttools/CodePointLabel.h"
#include "texttools/TextSearchWindow.h"
#include "texttools/forNSTextView.h"

#include <QPlainTextEdit>

namespace forTextViewFind {

QRegularExpression reg;

namespace {

// Searches run on the view's own UTF-16 text, so match offsets are view positions as they are.
bool compile(const QString& pattern, bool caseInsensitive)
{
    RegExMBSMake(caseInsensitive);
    reg = RegExPattern::compile(pattern, caseInsensitive);
    // An empty pattern counts as a failure, so callers return -2 for it even though the object
    // compiled.
    return !pattern.isEmpty() && reg.isValid();
}

// The window that shows the view's selection, when the view is the combining-character window's.
TextSearchWindow* windowOf(QPlainTextEdit* view)
{
    // view->window() is the top-level widget. For views in any other window the cast gives null,
    // and the label updates below do nothing.
    return qobject_cast<TextSearchWindow*>(view->window());
}

void displaySelection(QPlainTextEdit* view)
{
    if (auto* window = windowOf(view))
        window->displaySelection();
}

void selectMatch(QPlainTextEdit* view, const QRegularExpressionMatch& match)
{
    forNSTextView::selection(view, match.capturedStart(0), match.capturedLength(0));
    displaySelection(view);
}

} // namespace

void RegExMBSMake(bool caseInsensitive)
{
    reg = RegExPattern::compile(QString(), caseInsensitive);
}

qint64 RegExMBS_LoopSearch(QPlainTextEdit* view, const QString& pattern, bool caseInsensitive)
{
    const QTextCursor cursor = view->textCursor();
    // The search resumes from the selection end. The text comes from viewText, whose line-end
    // replacement keeps every offset equal to a view position.
    const qint64 end = cursor.selectionEnd();
    const QString text = forNSTextView::viewText(view);
    if (!compile(pattern, caseInsensitive))
        return -2;

    qint64 from = end;
    const QRegularExpressionMatch first = reg.match(text, end);
    // An empty match exactly at the resume point would be selected again on every call. With
    // pattern "a*" and the selection ending at 5, the search moves on to 6, or to 7 when 5 starts
    // a surrogate pair.
    if (first.hasMatch() && first.capturedStart(0) == end && first.capturedLength(0) == 0) {
        if (end >= text.size())
            return reg.match(text).hasMatch() ? RegExMBS_WrapAround(view, pattern, caseInsensitive) : -1;
        // One whole code point further, never into the middle of a surrogate pair.
        const bool pair
            = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        from = end + (pair ? 2 : 1);
    }

    const QRegularExpressionMatch match = reg.match(text, from);
    if (!match.hasMatch()) {
        // The label is refreshed for the current selection even though nothing was found after it.
        displaySelection(view);
        return reg.match(text).hasMatch() ? RegExMBS_WrapAround(view, pattern, caseInsensitive) : -1;
    }
    forNSTextView::refresh(view);
    selectMatch(view, match);
    return 0;
}

qint64 RegExMBS_WrapAround(QPlainTextEdit* view, const QString& pattern, bool caseInsensitive)
{
    if (!compile(pattern, caseInsensitive))
        return -2;
    const QRegularExpressionMatch match = reg.match(forNSTextView::viewText(view));
    if (!match.hasMatch()) {
        // With no match anywhere in the text, the code-point label is emptied.
        if (auto* window = windowOf(view))
            window->LabelCodePoint()->setText(QString());
        return -1;
    }
    selectMatch(view, match);
    return 0;
}

qint64 RegExMBS_ReplaceSelection(QPlainTextEdit* view, const QString& pattern, const QString& replacement,
                                 bool caseInsensitive)
{
    const QString selected = forNSTextView::selText(view);
    if (selected.isEmpty())
        return -1;
    // When the selection holds no match, nothing is replaced. Otherwise every match inside the
    // selected text alone is substituted and the result is inserted; an empty result deletes the
    // selection.
    if (!RegExMBSGeneral::RegExMBS_Match(selected, pattern, caseInsensitive))
        return -1;
    forNSTextView::insertTextSelection(
        view, RegExMBSGeneral::RegExMBS_ReplaceAll(selected, pattern, replacement, caseInsensitive));
    return 0;
}

} // namespace forTextViewFind
