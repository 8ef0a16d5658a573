#pragma once

#include <QColor>

// The script panel's colours: a fixed palette of light and dark members for the older (major version 20
// and below) and the newer Illustrator interface, and the five live colours the panel paints with.
namespace forUIColor {

// The palette, written once by setUIColorAll; opaque black until then.
extern QColor bkDark, bkLight, bdDark, bdLight, bdDarkRow, bdLightRow, sDark, sLight, rDark, rLight;
extern QColor SU_bkDark, SU_bkLight, SU_bdDark, SU_bdLight, SU_bdDarkRow, SU_bdLightRow, SU_sDark, SU_sLight,
    SU_rDark, SU_rLight;

// The live colours, replaced together by setNowUIColor; opaque black until its first call.
extern QColor uiBackColor; // window (light appearance), bottom strip, unselected rows
extern QColor uiBorderColor; // base of the header and bottom-strip lines
extern QColor uiBorderColorRow; // lines between the list's rows
extern QColor uiSelectColor; // the selected row
extern QColor uiMoreDarkBackColor; // the header band under the title strip

// Computes the palette; the application's open handler calls it once, before the settings are loaded.
void setUIColorAll();

// Copies the members for the current appearance and interface into the live colours.
void setNowUIColor(bool isNewUI);

// The opaque colour with c's red, green and blue channels, passed through the calibrated RGB space.
QColor calibratedRGB(const QColor& c);

} // namespace forUIColor
