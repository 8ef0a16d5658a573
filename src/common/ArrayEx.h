#pragma once

#include <QCollatorSortKey>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

// Finder order of names and duplicate removal. Items are FolderItems (or any value with isNull() for
// "none" and Name() for the name with extension).
namespace ArrayEx {

// -1, 0 or 1: the Finder's order of two names (digit runs by value, letter case ignored, the user's
// language).
int FinderCompare(const QString& a, const QString& b);
// The key whose byte order is FinderCompare's order, for sorting many names.
QCollatorSortKey FinderSortKey(const QString& name);

// 0 when either item is none; otherwise FinderCompare of their names.
template<class Item>
int AscendingFolderItemName(const Item& a, const Item& b)
{
    if (a.isNull() || b.isNull())
        return 0;
    return FinderCompare(a.Name(), b.Name());
}

// Sorts in place into ascending Finder order of the items' names; equal names keep their order.
template<class Item>
void Ascending(QList<Item>& items)
{
    if (items.size() < 2)
        return;
    const bool anyNone = std::any_of(items.cbegin(), items.cend(), [](const Item& i) { return i.isNull(); });
    if (anyNone) {
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return AscendingFolderItemName(a, b) < 0; });
        return;
    }
    // One sort key per item turns every comparison into a byte compare.
    struct Entry {
        QCollatorSortKey key;
        Item item;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(items.size()));
    for (const Item& item : std::as_const(items))
        entries.push_back({ FinderSortKey(item.Name()), item });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key.compare(b.key) < 0; });
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = std::move(entries[size_t(i)].item);
}

// Removes, in place, every element that equals an earlier one; first occurrences keep their places.
void RemoveDuplicate(QStringList& texts);

} // namespace ArrayEx
