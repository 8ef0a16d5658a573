/*
 * Defines the fourteen shared button pictures and fills them from the PDF data accessors in one
 * pass. Until makeIconPicture runs, each is a null icon, so readers such as AdvancedButton get no
 * picture. Each picture is made by PdfPicture::fromData, which delays parsing until the picture is
 * first drawn or measured.
 */
#include "look/PDF2Picture.h"

#include "look/PdfPicture.h"
#include "look/PictureResources.h"

namespace PDF2Picture {

QIcon picResizeNormal;
QIcon picResizeDark;
QIcon picAdvancedNormal, picAdvancedNormalOver, picAdvancedNormalPush;
QIcon picAdvancedDark, picAdvancedDarkOver, picAdvancedDarkPush;
QIcon picAdvancedNormal20, picAdvancedNormalOver20, picAdvancedNormalPush20;
QIcon picAdvancedDark20, picAdvancedDarkOver20, picAdvancedDarkPush20;

// Calling it again replaces every picture with a new one, each with its own document.
void makeIconPicture()
{
    picResizeNormal = PdfPicture::fromData(ResizeNormal());
    picResizeDark = PdfPicture::fromData(ResizeDark());
    picAdvancedNormal = PdfPicture::fromData(AdvancedNormal());
    picAdvancedNormalOver = PdfPicture::fromData(AdvancedNormalOver());
    picAdvancedNormalPush = PdfPicture::fromData(AdvancedNormalPush());
    picAdvancedDark = PdfPicture::fromData(AdvancedDark());
    picAdvancedDarkOver = PdfPicture::fromData(AdvancedDarkOver());
    picAdvancedDarkPush = PdfPicture::fromData(AdvancedDarkPush());
    picAdvancedNormal20 = PdfPicture::fromData(AdvancedNormal20());
    picAdvancedNormalOver20 = PdfPicture::fromData(AdvancedNormalOver20());
    picAdvancedNormalPush20 = PdfPicture::fromData(AdvancedNormalPush20());
    picAdvancedDark20 = PdfPicture::fromData(AdvancedDark20());
    picAdvancedDarkOver20 = PdfPicture::fromData(AdvancedDarkOver20());
    picAdvancedDarkPush20 = PdfPicture::fromData(AdvancedDarkPush20());
}

} // namespace PDF2Picture
