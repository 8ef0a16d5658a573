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
    // No more characters show than the label has pixels, a few of no width aside.
    const qsizetype most = qMax<qsizetype>(64, qsizetype(width) * 2);
    const bool cut = text().size() > most;
    QString line = cut ? text().left(most) : text();
    // A line end of the selection shows as the blank it stands for, not as a second line.
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    const QFontMetrics metrics = fontMetrics();
    QString shown = metrics.elidedText(line, Qt::ElideRight, width);
    if (cut && shown == line) {
        // All of the part fits, but the text goes on.
        const QString ellipsis(QChar(0x2026));
        shown = metrics.elidedText(line, Qt::ElideRight, width - metrics.horizontalAdvance(ellipsis));
        if (!shown.endsWith(ellipsis))
            shown += ellipsis;
    }
    return shown;
}

void CodePointLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}
