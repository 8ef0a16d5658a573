#include "texttools/SuperTextArea.h"

#include "texttools/forNSTextView.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kFontName = QStringLiteral("HiraKakuProN-W3");

} // namespace

SuperTextArea::SuperTextArea(QWidget* parent)
    : QPlainTextEdit(parent)
{
    Event_Open();
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SuperTextArea::Event_SelChange);
    connect(this, &QPlainTextEdit::selectionChanged, this, &SuperTextArea::Event_SelChange);
}

QFont SuperTextArea::textFont(double size)
{
    QFont font;
    // Other systems know the same face under its family name; otherwise the default font stands in.
    font.setFamilies({ kFontName, QStringLiteral("Hiragino Kaku Gothic ProN") });
    // Sizes are points as the rest of the interface counts them: device-independent pixels.
    font.setPixelSize(qMax(1, qRound(size)));
    return forNSTextView::turnedOff(font);
}

void SuperTextArea::Event_Open()
{
    forNSTextView::setUnlimitedTabStops(this);
    forNSTextView::turnOff(this);
    // Text inset: 6 points above the first line and below the last, none at the sides.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 6, 0, 6);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMyTextSize(16);
    setFont(textFont(myTextSize()));
}

void SuperTextArea::Event_SelChange()
{
    const QTextCursor cursor = textCursor();
    const int revision = document()->revision();
    if (cursor.anchor() == lastAnchor && cursor.position() == lastPosition && revision == lastRevision)
        return;
    lastAnchor = cursor.anchor();
    lastPosition = cursor.position();
    lastRevision = revision;
    const QFont wanted = textFont(myTextSize());
    if (font() != wanted)
        setFont(wanted);
    emit SelChange();
}

QString SuperTextArea::allText() const
{
    return toPlainText();
}

void SuperTextArea::setAllText(const QString& value)
{
    if (value.isEmpty())
        return;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(value);
    setTextCursor(cursor);
}

QString SuperTextArea::selectedText() const
{
    return forNSTextView::selText(this);
}

void SuperTextArea::setSelectedText(const QString& value)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(value);
    setTextCursor(cursor);
}
