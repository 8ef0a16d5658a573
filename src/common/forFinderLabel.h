#pragma once

#include <QColor>
#include <QList>

// The colours of the Finder's file labels, kept so that painting never asks the system.
namespace forFinderLabel {

// Element i is the colour of label number i; element 0 stands for no label. Empty until the first refresh.
extern QList<QColor> arrFinderLabelColor;

// Empties arrFinderLabelColor and fills it with the current label colours, in label-number order.
void getFinderLabelColorArray();

} // namespace forFinderLabel
