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

// Contrast ratio of two colours (1 to 21), by their relative luminance.
double contrast(const QColor& a, const QColor& b);
// The grey that has that contrast with the background, lighter than it on a dark background and darker on
// a light one, as near as the grey scale allows.
QColor greyWithContrast(double ratio, const QColor& background);
// The colour when it can be read on the background (contrast 3 or more), else the fallback.
QColor readableOn(const QColor& colour, const QColor& background, const QColor& fallback);

} // namespace ThemePalette
