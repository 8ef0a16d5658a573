#include "look/SystemFonts.h"

#include <QApplication>

namespace SystemFonts {

QFont font(const QString& name, double size)
{
    QFont f = QApplication::font();
    if (size > 0)
        f.setPointSizeF(size);
    else if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
        f.setPointSizeF(kSmallSystemFontSize);
    else
        f.setPointSizeF(kSystemFontSize);
    return f;
}

} // namespace SystemFonts
