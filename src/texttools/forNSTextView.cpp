#include "texttools/forNSTextView.h"

#include "texttools/SuperTextArea.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace forNSTextView {

namespace {

// The document marks a line end as U+2029; its positions count it as one unit, like "\n".
QString withLineFeeds(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

qint64 textLength(const QPlainTextEdit* view)
{
    // The document counts one extra position after the last block.
    return qMax(0, view->document()->characterCount() - 1);
}

void select(QPlainTextEdit* view, qint64 location, qint64 length)
{
    const qint64 end = textLength(view);
    const qint64 start = qBound<qint64>(0, location, end);
    QTextCursor cursor(view->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(qBound<qint64>(start, start + length, end)), QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
}

} // namespace

QString viewText(const QPlainTextEdit* view)
{
    return withLineFeeds(view->document()->toRawText());
}

void selection(QPlainTextEdit* view, qint64 location, qint64 length)
{
    select(view, location, length);
    const QTextCursor selected = view->textCursor();
    if (auto* area = qobject_cast<SuperTextArea*>(view))
        area->showFindIndicator(selected.selectionStart(),
                                selected.selectionEnd() - selected.selectionStart());
}

QString selText(const QPlainTextEdit* view)
{
    QTextCursor cursor = view->textCursor();
    if (!cursor.hasSelection())
        return QString();
    return withLineFeeds(cursor.selectedText());
}

Range insertTextSelection(QPlainTextEdit* view, const QString& text)
{
    QTextCursor cursor = view->textCursor();
    if (text.isEmpty()) {
        cursor.removeSelectedText();
        view->setTextCursor(cursor);
    } else {
        const qint64 location = cursor.selectionStart();
        cursor.insertText(text);
        // Measured in the view: it turns "\r\n" into a single line end.
        select(view, location, cursor.position() - location);
    }
    const QTextCursor after = view->textCursor();
    return Range { after.selectionStart(), after.selectionEnd() - after.selectionStart() };
}

void refresh(QPlainTextEdit* view)
{
    view->viewport()->update();
}

QString getTextWithPosition(const QPlainTextEdit* view, qint64 start, qint64 end)
{
    if (start < 0 || end == 0 || end > textLength(view) || start >= end)
        return QString();
    return viewText(view).mid(start, end - start);
}

qint64 LenUTF16(const QString& text)
{
    return text.size();
}

void setUnlimitedTabStops(QPlainTextEdit* view)
{
    QTextOption option = view->document()->defaultTextOption();
    option.setTabs({});
    view->document()->setDefaultTextOption(option);
    // The platform's own default interval, in points, when the view has none of its own.
    view->setTabStopDistance(28.0);
    refresh(view);
}

QFont turnedOff(QFont font)
{
    font.setKerning(false);
    // This Qt has no switch for ligatures; any letter spacing turns them off, and 1/64 point (the
    // smallest step of its text layout) shows no more than none.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}

void turnOff(QPlainTextEdit* view)
{
    view->setFont(turnedOff(view->font()));
}

} // namespace forNSTextView
