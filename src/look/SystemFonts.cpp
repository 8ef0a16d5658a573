/*
 * Builds fonts from the application's current font, changing only its pixel size, so family and
 * style follow the font the application already has.
 */
#include "look/SystemFonts.h"

#include <QApplication>

namespace SystemFonts {

namespace {

bool isSmall(const QString& name)
{
    return name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
}

} // namespace

void setApplicationFont()
{
    QFont f = QApplication::font();
    f.setPixelSize(kSystemFontSize);
    QApplication::setFont(f);
}

QFont font(const QString& name, int size)
{
    QFont f = QApplication::font();
    // A size of 0 or below means the named default: "SmallSystem", matched in any letter case,
    // gives 11, and every other name gives 13.
    f.setPixelSize(size > 0 ? size : isSmall(name) ? kSmallSystemFontSize : kSystemFontSize);
    return f;
}

bool isSystemName(const QString& name)
{
    return isSmall(name) || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
}

} // namespace SystemFonts
