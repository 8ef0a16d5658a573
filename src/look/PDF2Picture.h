#pragma once

#include <QIcon>

// The panel's button pictures, made once at start-up from the Resources folder's PDF data and kept for
// the whole run. Both appearances and both interface generations are made at once; users switch between
// them. The "20" set serves Illustrator major versions below 21.
namespace PDF2Picture {

extern QIcon picResizeNormal; // resize grip, light
extern QIcon picResizeDark; // resize grip, dark

extern QIcon picAdvancedNormal, picAdvancedNormalOver, picAdvancedNormalPush; // light: rest, hover, pressed
extern QIcon picAdvancedDark, picAdvancedDarkOver, picAdvancedDarkPush; // dark
extern QIcon picAdvancedNormal20, picAdvancedNormalOver20, picAdvancedNormalPush20;
extern QIcon picAdvancedDark20, picAdvancedDarkOver20, picAdvancedDarkPush20;

// Makes the fourteen pictures; data that is missing or not a PDF gives no picture.
void makeIconPicture();

} // namespace PDF2Picture
