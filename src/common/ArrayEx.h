#pragma once

#include "common/FolderItem.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <type_traits>

// Finder order of names and duplicate removal.
namespace ArrayEx {

// -1, 0 or 1: the Finder's order of two names (digit runs by value, letter case ignored, the user's
// language).
int FinderCompare(const QString& a, const QString& b);
// 0 when either item is none; otherwise FinderCompare of their names (with extension).
int AscendingFolderItemName(const FolderItem& a, const FolderItem& b);
// Sorts in place into ascending Finder order of the items' names; equal names keep their order.
void Ascending(QList<FolderItem>& items);

// Removes, in place, every element that equals an earlier one (exact equality); first occurrences keep
// their places.
template<class T>
void RemoveDuplicate(QList<T>& list)
{
    // Texts and byte strings hash exactly as they compare, so one pass with a set does; a panel rebuild
    // cleans a memory of a thousand folders this way.
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
        QSet<T> seen;
        seen.reserve(list.size());
        qsizetype kept = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (seen.contains(list.at(i)))
                continue;
            seen.insert(list.at(i));
            if (kept != i)
                list[kept] = std::move(list[i]);
            ++kept;
        }
        if (kept != list.size())
            list.resize(kept);
    } else {
        for (qsizetype i = list.size() - 1; i >= 1; --i)
            if (list.indexOf(list.at(i)) < i)
                list.removeAt(i);
    }
}

} // namespace ArrayEx
