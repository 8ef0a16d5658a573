#pragma once

#include <QString>
#include <QStringList>

// Finder order of names and duplicate removal. Items are given by absolute path; an empty path stands
// for no item.
namespace ArrayEx {

// -1, 0 or 1: the Finder's order of two names (digit runs by value, letter case ignored, the user's
// language).
int FinderCompare(const QString& a, const QString& b);
// 0 when either item is none; otherwise FinderCompare of their names (with extension).
int AscendingFolderItemName(const QString& pathA, const QString& pathB);
// Sorts in place into ascending Finder order of the items' names; equal names keep their order.
void Ascending(QStringList& paths);
// Removes, in place, every element that equals an earlier one; first occurrences keep their places.
void RemoveDuplicate(QStringList& texts);

} // namespace ArrayEx
