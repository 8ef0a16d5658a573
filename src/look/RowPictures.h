#pragma once

#include <QIcon>

// The pictures of the panel's script and folder rows, sized by the list size setting.
namespace RowPictures {

// The row picture size for a list size: -1 gives 17, 0 and 1 give 16, 2 and 3 give 14, anything else 0
// (the rows get no picture).
int pictureSize(int listSize);

// The script-file or folder picture for the list size and appearance; no picture where pictureSize is 0.
QIcon scriptFile(int listSize, bool dark);
QIcon folder(int listSize, bool dark);

} // namespace RowPictures
