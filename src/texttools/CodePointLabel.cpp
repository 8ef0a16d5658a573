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
    QString line = text();
    // A line end of the selection shows as the blank it stands for, not as a second line.
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
}

void CodePointLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}
