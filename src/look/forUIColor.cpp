/*
 * Holds the panel's colours as namespace-scope globals. setUIColorAll fills the twenty palette
 * members, and setNowUIColor copies five of them, chosen by appearance and interface, into the
 * live colours that the painting code reads. Every global starts as opaque black, so setUIColorAll
 * must run before setNowUIColor or the live colours stay black. setNowUIColor reads the platform's
 * appearance on each call, so the live colours change only when it is called again.
 */
#include "look/forUIColor.h"

#include "platform/Appearance.h"
#include "platform/Platform.h"

#include <cmath>

namespace forUIColor {

QColor bkDark(0, 0, 0), bkLight(0, 0, 0), bdDark(0, 0, 0), bdLight(0, 0, 0), bdDarkRow(0, 0, 0),
    bdLightRow(0, 0, 0), sDark(0, 0, 0), sLight(0, 0, 0), rDark(0, 0, 0), rLight(0, 0, 0);
QColor SU_bkDark(0, 0, 0), SU_bkLight(0, 0, 0), SU_bdDark(0, 0, 0), SU_bdLight(0, 0, 0),
    SU_bdDarkRow(0, 0, 0), SU_bdLightRow(0, 0, 0), SU_sDark(0, 0, 0), SU_sLight(0, 0, 0), SU_rDark(0, 0, 0),
    SU_rLight(0, 0, 0);

QColor uiBackColor(0, 0, 0);
QColor uiBorderColor(0, 0, 0);
QColor uiBorderColorRow(0, 0, 0);
QColor uiSelectColor(0, 0, 0);
QColor uiMoreDarkBackColor(0, 0, 0);

namespace {

int toChannel(double component)
{
    // Truncates rather than rounds, so a component just under a channel boundary lands one below
    // it: 0.999 gives 254.
    return int(std::trunc(component * 255.0));
}

} // namespace

QColor calibratedRGB(const QColor& c)
{
    // Only red, green and blue are kept; any alpha in c is replaced by full opacity.
    const QColor calibrated
        = QColor::fromRgbF(float(c.red() / 255.0), float(c.green() / 255.0), float(c.blue() / 255.0), 1.0f)
              .toRgb();
    return QColor(toChannel(calibrated.redF()), toChannel(calibrated.greenF()),
                  toChannel(calibrated.blueF()));
}

void setUIColorAll()
{
    bkDark = calibratedRGB(QColor(38, 38, 38));
    bkLight = calibratedRGB(QColor(203, 203, 203));
    bdDark = calibratedRGB(QColor(20, 20, 20));
    bdLight = calibratedRGB(QColor(80, 80, 80));
    bdDarkRow = calibratedRGB(QColor(29, 29, 29));
    bdLightRow = calibratedRGB(QColor(140, 140, 140));
    sDark = calibratedRGB(QColor(60, 67, 68));
    sLight = calibratedRGB(QColor(180, 202, 242));
    rDark = calibratedRGB(QColor(23, 23, 23));
    rLight = calibratedRGB(QColor(130, 130, 130));

    SU_bkDark = calibratedRGB(QColor(38, 38, 38));
    SU_bkLight = calibratedRGB(QColor(236, 236, 236));
    SU_bdDark = calibratedRGB(QColor(47, 47, 47));
    SU_bdLight = calibratedRGB(QColor(212, 212, 212));
    // The newer interface draws its row lines in the border colour.
    SU_bdDarkRow = SU_bdDark;
    SU_bdLightRow = SU_bdLight;
    SU_sDark = calibratedRGB(QColor(43, 59, 80));
    SU_sLight = calibratedRGB(QColor(176, 196, 232));
    SU_rDark = calibratedRGB(QColor(29, 29, 29));
    SU_rLight = calibratedRGB(QColor(211, 211, 211));
}

// Each branch writes all five live colours, so none keeps a value from the other interface or
// appearance.
void setNowUIColor(bool isNewUI)
{
    const bool dark = Platform::appearance().isDark();
    if (isNewUI) {
        uiBackColor = dark ? SU_bkDark : SU_bkLight;
        uiBorderColor = dark ? SU_bdDark : SU_bdLight;
        uiBorderColorRow = dark ? SU_bdDarkRow : SU_bdLightRow;
        uiSelectColor = dark ? SU_sDark : SU_sLight;
        uiMoreDarkBackColor = dark ? SU_rDark : SU_rLight;
    } else {
        uiBackColor = dark ? bkDark : bkLight;
        uiBorderColor = dark ? bdDark : bdLight;
        uiBorderColorRow = dark ? bdDarkRow : bdLightRow;
        uiSelectColor = dark ? sDark : sLight;
        uiMoreDarkBackColor = dark ? rDark : rLight;
    }
}

} // namespace forUIColor
