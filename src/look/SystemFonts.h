#pragma once

#include <QFont>
#include <QString>

// The fonts the windows name as "System" and "SmallSystem". Their default sizes are those of the
// platform the layouts were made for (13 and 11 points): the desktop's own default (often 9 or 10
// points here) would put the list sizes out of their order, Large below Medium.
namespace SystemFonts {

constexpr double kSystemFontSize = 13;
constexpr double kSmallSystemFontSize = 11;

// The application's font family at the named font's default size, or at size points when size is above 0.
// Any name other than "SmallSystem" is the system font.
QFont font(const QString& name, double size = 0);

} // namespace SystemFonts
