/*
 * Draws the panel's own look with a QPainter: cell backgrounds with the selection fill, the Finder
 * tag dot and separator lines, text colours by column and state, and the window's header band and
 * bottom strip. Colours come from the live forUIColor values and the Finder label table, with the
 * light or dark variant picked by a flag the caller passes. No function here keeps state between
 * calls.
 */
#include "panel/PanelPaint.h"

#include "common/forFinderLabel.h"
#include "look/forUIColor.h"
#include "panel/PanelRow.h"
#include "prefs/Preferences.h"

#include <QPainter>

namespace PanelPaint {

QColor scaled(const QColor& c, double factor)
{
    // Each channel is truncated, then clamped: 200 × 1.3 = 260 becomes 255, and 101 × 0.9 = 90.9
    // becomes 90.
    auto channel = [factor](int v) { return qBound(0, int(v * factor), 255); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

QColor lineColor(bool dark)
{
    return scaled(forUIColor::uiBorderColor, dark ? 1.3 : 0.9);
}

QPoint dotPosition(int w, int h)
{
    // For a 200 × 23 cell the dot starts at (185, 7), so its 11-pixel square ends 4 pixels short
    // of the right edge and sits one pixel below the vertical centre.
    return QPoint(int(w - 15), int((h - 11) / 2.0 + 1));
}

QColor labelColor(int labelIndex)
{
    // An index without a colour of its own (outside the loaded list) draws no dot.
    if (labelIndex <= 0 || labelIndex >= forFinderLabel::arrFinderLabelColor.size())
        return {};
    return forFinderLabel::arrFinderLabelColor.at(labelIndex);
}

bool cellBackground(QPainter& p, int w, int h, int row, int column, int rowCount, int selected,
                    const QString& kind, int labelIndex, int rowHeight, bool hotkeyColumnVisible, bool dark)
{
    const bool isSelected = row == selected;
    p.fillRect(0, 0, w, h, isSelected ? forUIColor::uiSelectColor : forUIColor::uiBackColor);

    // Only real rows in column 0 get a dot, and only while the Finder label preference is on.
    if (row < rowCount && column == 0 && Preferences::pIsSetFinderLabelColor) {
        const QColor colour = labelColor(labelIndex);
        if (colour.isValid()) {
            const QPoint at = dotPosition(w, h);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(at.x(), at.y(), 11, 11));
            p.setBrush(Qt::NoBrush);
            p.setPen(dark ? QColor(0xCC, 0xCC, 0xCC) : QColor(0xFF, 0xFF, 0xFF));
            // A 10 × 10 ring, inset half a pixel, outlines the filled dot in white (light) or
            // light grey (dark).
            p.drawEllipse(QRectF(at.x() + 0.5, at.y() + 0.5, 10, 10));
            p.restore();
        }
    }

    p.setPen(forUIColor::uiBorderColorRow);
    // No line above row 0. With rowCount 3, rows 1 to 3 draw their top line, so row 3's line
    // closes the last real row; rows past that draw it only when selected.
    if (row > 0 && (isSelected || row <= rowCount))
        p.drawLine(0, 0, w, 0);
    // Column 1's left edge separates the name from the shortcut on script and warning rows, but
    // not on folder rows.
    if (column == 1 && row < rowCount && kind.compare(PanelRowKind::Folder, Qt::CaseInsensitive) != 0)
        p.drawLine(0, 0, 0, rowHeight);
    // The right edge line goes on whichever column is the last one shown: column 1 when the hotkey
    // column is visible, otherwise column 0.
    if ((column == 1 && hotkeyColumnVisible) || (column == 0 && !hotkeyColumnVisible))
        p.drawLine(w - 1, 0, w - 1, rowHeight);
    return isSelected;
}

QColor cellTextColor(int column, bool shortcutActive, bool warning, bool dark)
{
    QColor colour = dark ? QColor(0xCC, 0xCC, 0xCC) : QColor(0, 0, 0);
    // An inactive shortcut's text greys out; a warning row's colour overrides both cases.
    if (column == 1 && !shortcutActive)
        colour = dark ? QColor(0x66, 0x66, 0x66) : QColor(0x88, 0x88, 0x88);
    if (warning)
        colour = dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x33, 0x33, 0x33);
    return colour;
}

QColor titleColor(bool dark)
{
    return dark ? QColor(0x90, 0x90, 0x90) : QColor(0x58, 0x58, 0x58);
}

void window(QPainter& p, int w, int h, bool dark)
{
    const QColor line = lineColor(dark);
    // The dark appearance has no background colour of its own; the back colour stands in for the
    // system's dark material here.
    p.fillRect(0, 0, w, h, forUIColor::uiBackColor);
    // The header band covers y 16 to 53, with its top line at 16; a window of height 38 or less
    // gets no bottom strip or further lines.
    p.fillRect(0, 16, w, 38, forUIColor::uiMoreDarkBackColor);
    p.setPen(line);
    p.drawLine(0, 16, w, 16);
    if (h > 38) {
        p.fillRect(QRect(QPoint(0, h - 13), QPoint(w, h)), forUIColor::uiBackColor);
        p.setPen(line);
        p.drawLine(0, 37, w, 37);
        p.drawLine(0, h - 12, w, h - 12);
    }
}

} // namespace PanelPaint
