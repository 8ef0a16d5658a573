#include "texttools/SuperTextArea.h"

#include "texttools/forNSTextView.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

const QString kFontName = QStringLiteral("HiraKakuProN-W3");
// As long as the system's find indicator stays.
constexpr int kIndicatorMs = 1000;
// Space around the indicated text, in points.
constexpr qreal kIndicatorPad = 2;
// Lines longer than this keep their layout (a few dozen bytes a character).
constexpr int kLongLine = 4096;
// Qt wraps a line in time that grows with the square of its length when it has few places to break (a
// megabyte without spaces took two minutes); past this the text area scrolls sideways instead.
constexpr int kUnwrappedLine = 20000;

} // namespace

SuperTextArea::SuperTextArea(QWidget* parent)
    : PasteGuarded<QPlainTextEdit>(parent)
{
    Event_Open();
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SuperTextArea::Event_SelChange);
    connect(this, &QPlainTextEdit::selectionChanged, this, &SuperTextArea::Event_SelChange);
    mIndicatorTimer.setSingleShot(true);
    mIndicatorTimer.setInterval(kIndicatorMs);
    connect(&mIndicatorTimer, &QTimer::timeout, this, &SuperTextArea::hideFindIndicator);
    // A long line's layout is kept between its uses: otherwise every paint, cursor move and key laid out and
    // shaped the whole line anew, seconds for a line of a megabyte.
    // Told before the layout sees the change, so a huge line is never wrapped even once.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
        bool huge = false;
        for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= from + added;
             block = block.next()) {
            if (block.length() > kLongLine)
                block.layout()->setCacheEnabled(true);
            huge = huge || block.length() > kUnwrappedLine;
        }
        if (huge)
            setLineWrapMode(QPlainTextEdit::NoWrap);
        else if (removed > 0 && lineWrapMode() == QPlainTextEdit::NoWrap && !hasHugeLine())
            setLineWrapMode(QPlainTextEdit::WidgetWidth);
    });
    // An edit moves the text under it.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (mIndicatorTimer.isActive()) {
            mIndicatorTimer.stop();
            hideFindIndicator();
        }
    });
}

bool SuperTextArea::hasHugeLine() const
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.length() > kUnwrappedLine)
            return true;
    }
    return false;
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
    // The text keeps 6 points from every edge of the area, above the first line and below the last too.
    document()->setDocumentMargin(6);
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

QColor SuperTextArea::findIndicatorColor()
{
    return QColor(0xFF, 0xE6, 0x00);
}

void SuperTextArea::showFindIndicator(qint64 location, qint64 length)
{
    if (length <= 0)
        return;
    mIndicatorStart = int(location);
    mIndicatorEnd = int(location + length);
    mIndicatorTimer.start();
    viewport()->update();
}

void SuperTextArea::hideFindIndicator()
{
    viewport()->update();
}

void SuperTextArea::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (!mIndicatorTimer.isActive())
        return;
    QPainter painter(viewport());
    paintFindIndicator(painter);
}

// The indicated text, black on yellow, over the selection's colours. A combining mark alone has no width of
// its own, so the indicator covers the whole character it belongs to.
void SuperTextArea::paintFindIndicator(QPainter& painter)
{
    QTextBlock block = document()->findBlock(mIndicatorStart);
    while (block.isValid() && block.position() <= mIndicatorEnd) {
        QTextLayout* layout = block.layout();
        const QPointF origin = blockBoundingGeometry(block).translated(contentOffset()).topLeft();
        int from = qBound(0, mIndicatorStart - block.position(), block.length() - 1);
        int to = qBound(0, mIndicatorEnd - block.position(), block.length() - 1);
        if (!layout->isValidCursorPosition(from))
            from = layout->previousCursorPosition(from);
        if (!layout->isValidCursorPosition(to))
            to = layout->nextCursorPosition(to);
        QTextCharFormat format;
        format.setForeground(Qt::black);
        const QList<QTextLayout::FormatRange> formats { { from, to - from, format } };
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineFrom = qMax(from, line.textStart());
            const int lineTo = qMin(to, line.textStart() + line.textLength());
            if (lineFrom >= lineTo)
                continue;
            const qreal x1 = line.cursorToX(lineFrom);
            const qreal x2 = line.cursorToX(lineTo);
            const QRectF box
                = QRectF(QPointF(qMin(x1, x2), line.y()), QPointF(qMax(x1, x2), line.y() + line.height()))
                      .translated(origin + layout->position())
                      .adjusted(-kIndicatorPad, 0, kIndicatorPad, 0);
            painter.save();
            QPainterPath path;
            path.addRoundedRect(box, 3, 3);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(path, findIndicatorColor());
            painter.setClipPath(path);
            layout->draw(&painter, origin, formats, box);
            painter.restore();
        }
        block = block.next();
    }
}
