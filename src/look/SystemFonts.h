#pragma once

#include <QFont>
#include <QString>

// The fonts the windows name as "System" and "SmallSystem". Every size the windows give is in logical
// pixels, as a point is one logical pixel on the platform the layouts were made for: a toolkit point is a
// third larger at 96 dpi and would overflow the rows and labels sized for it.
namespace SystemFonts {

constexpr int kSystemFontSize = 13;
constexpr int kSmallSystemFontSize = 11;

// Makes the desktop's font family at the system size the application's font, so that every control has the
// size its layout expects. Runs once, before any window exists.
void setApplicationFont();

// The application's font family at the named font's default size, or at size pixels when size is above 0.
// Any name other than "SmallSystem" is the system font.
QFont font(const QString& name, int size = 0);

// Whether the name is one of the two names above rather than a font family.
bool isSystemName(const QString& name);

} // namespace SystemFonts
