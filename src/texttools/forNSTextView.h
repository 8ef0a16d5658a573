#pragma once

#include <QFont>
#include <QString>

class QPlainTextEdit;

// Operations on the text view behind a text area. Every position and length is in UTF-16 code units,
// counted in the view's own text, where each line end is one unit.
namespace forNSTextView {

struct Range {
    qint64 location = 0;
    qint64 length = 0;
};

// Selects the range, scrolls it into view and briefly highlights it as a found range.
void selection(QPlainTextEdit* view, qint64 location, qint64 length);

// The selected text; line ends as "\n".
QString selText(const QPlainTextEdit* view);

// Replaces the selection by the text as one undoable edit and selects what was inserted; an empty text
// deletes the selection. Returns the selected range afterwards.
Range insertTextSelection(QPlainTextEdit* view, const QString& text);

void refresh(QPlainTextEdit* view);

// The text from start up to end, or an empty text when the positions are out of range.
QString getTextWithPosition(const QPlainTextEdit* view, qint64 start, qint64 end);

qint64 LenUTF16(const QString& text);

// The view's whole text as its positions count it: line ends as "\n", nothing else replaced.
QString viewText(const QPlainTextEdit* view);

// Tabs advance to the next multiple of the default interval, with no tab stops of their own.
void setUnlimitedTabStops(QPlainTextEdit* view);

// Kerning and ligatures off for the whole text.
void turnOff(QPlainTextEdit* view);

// The font with kerning and ligatures off.
QFont turnedOff(QFont font);

} // namespace forNSTextView
