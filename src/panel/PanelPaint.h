#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

class QPainter;

// The panel's own look: cell backgrounds, text colours and the window's header and bottom strip, from
// the live panel colours, the Finder label colours and the appearance. Pure drawing, no widgets.
namespace PanelPaint {

// Each channel of c times factor, truncated, at most 255.
QColor scaled(const QColor& c, double factor);
// The header and bottom lines: the border colour brightened by 1.3 (dark) or darkened by 0.9 (light).
QColor lineColor(bool dark);

// Top left of the Finder tag dot's 11 × 11 square in a cell of w × h.
QPoint dotPosition(int w, int h);
// The colour of a Finder label index, or an invalid colour when no dot is drawn for it.
QColor labelColor(int labelIndex);

// Paints the cell (row, column) of size w × h at the painter's origin; true for the selected row.
bool cellBackground(QPainter& p, int w, int h, int row, int column, int rowCount, int selected,
                    const QString& kind, int labelIndex, int rowHeight, bool hotkeyColumnVisible, bool dark);
// The colour in which a cell's text is drawn.
QColor cellTextColor(int column, bool shortcutActive, bool warning, bool dark);

// The window's header band, its lines and the bottom strip, for a window w × h.
void window(QPainter& p, int w, int h, bool dark);
// The title strip's text colour.
QColor titleColor(bool dark);

} // namespace PanelPaint
