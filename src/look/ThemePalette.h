#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// Standard controls in the present appearance. The windows paint their own colours from the appearance;
// the toolkit's controls (scroll bars, menus) take theirs from a palette, which on this desktop need not
// follow the appearance the system reports.
namespace ThemePalette {

// The application's palette when it already has that appearance; otherwise a dark or a light palette.
QPalette palette(bool dark);
// Gives the widget (a menu and its submenus included) the palette of the appearance, when it differs.
void apply(QWidget* widget, bool dark);

// Whether a window of that colour is dark.
bool isDark(const QColor& window);

// Contrast ratio of two colours (1 to 21), by their relative luminance.
double contrast(const QColor& a, const QColor& b);
// The grey that has that contrast with the background, lighter than it on a dark background and darker on
// a light one, as near as the grey scale allows.
QColor greyWithContrast(double ratio, const QColor& background);
// The colour when it can be read on the background (contrast 3 or more), else the fallback.
QColor readableOn(const QColor& colour, const QColor& background, const QColor& fallback);
// The colour made lighter (on a dark background) or darker (on a light one) until it has at least that
// contrast with the background, as far as it can go.
QColor withContrast(const QColor& colour, const QColor& background, double ratio);
// The grey of hint texts on a window of that colour: #3F3F3F, made for a light window; on a dark window
// the grey with the contrast it has on a light one.
QColor hintText(const QColor& window);

} // namespace ThemePalette
