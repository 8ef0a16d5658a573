/*
 * Maps the list size setting to one of three row picture sizes, then picks the dark or normal
 * resource picture of that size. A size of 0 gives a null QIcon, so callers need no separate
 * check.
 */
#include "look/RowPictures.h"

#include "look/PictureResources.h"

namespace RowPictures {

int pictureSize(int listSize)
{
    // Only -1 to 3 are known settings. Any other value falls to 0, and its rows show no picture
    // until a case is added here and in both pickers.
    switch (listSize) {
    case -1:
        return 17;
    case 0:
    case 1:
        return 16;
    case 2:
    case 3:
        return 14;
    default:
        return 0;
    }
}

QIcon scriptFile(int listSize, bool dark)
{
    switch (pictureSize(listSize)) {
    case 17:
        return dark ? ScriptFileDark_17() : ScriptFileNormal_17();
    case 16:
        return dark ? ScriptFileDark_16() : ScriptFileNormal_16();
    case 14:
        return dark ? ScriptFileDark_14() : ScriptFileNormal_14();
    default:
        return QIcon();
    }
}

QIcon folder(int listSize, bool dark)
{
    switch (pictureSize(listSize)) {
    case 17:
        return dark ? FolderDark_17() : FolderNormal_17();
    case 16:
        return dark ? FolderDark_16() : FolderNormal_16();
    case 14:
        return dark ? FolderDark_14() : FolderNormal_14();
    default:
        return QIcon();
    }
}

} // namespace RowPictures
