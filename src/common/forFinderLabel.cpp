/*
 * Copies the platform's current label colours into a shared list that painting code reads,
 * emptying it first so each refresh replaces every entry.
 */
#include "common/forFinderLabel.h"

#include "platform/FinderInfo.h"
#include "platform/Platform.h"

namespace forFinderLabel {

QList<QColor> arrFinderLabelColor;

void getFinderLabelColorArray()
{
    arrFinderLabelColor.clear();
    for (const QColor& color : Platform::finderInfo().labelColors())
        arrFinderLabelColor.append(color);
}

} // namespace forFinderLabel
