#include "texttools/CodePointLabel.h"

#include <QPainter>
#include <QStyle>

CodePointLabel::CodePointLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
}

QString CodePointLabel::shownText() const
{
    const int width = contentsRect().width();
    // Eliding lays out all of the text it is given: a selection of a megabyte took seconds at every paint.
    // The label puts a blank between two characters, so a part of twice as many characters as it has pixels
    // is wider than it, whatever the characters.
    const qsizetype most = qMax<qsizetype>(64, qsizetype(width) * 2);
    const bool cut = text().size() > most;
    QString line = cut ? text().left(most) : text();
    // A line end of the selection shows as the blank it stands for, not as a second line.
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return fontMetrics().elidedText(line, Qt::ElideRight, width);
}

void CodePointLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}
