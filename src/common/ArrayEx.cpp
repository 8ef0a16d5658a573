#include "common/ArrayEx.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace ArrayEx {

namespace {

// The C locale silently ignores numeric mode, so it falls back to English order.
QLocale finderLocale()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Built once per locale: making a collator costs far more than one comparison.
const QCollator& finderCollator()
{
    static QCollator collator;
    static QString builtFor;
    const QLocale locale = finderLocale();
    if (builtFor != locale.name()) {
        collator = QCollator(locale);
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        builtFor = locale.name();
    }
    return collator;
}

} // namespace

int FinderCompare(const QString& a, const QString& b)
{
    const int c = finderCollator().compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int AscendingFolderItemName(const FolderItem& a, const FolderItem& b)
{
    if (a.isNull() || b.isNull())
        return 0;
    return FinderCompare(a.Name(), b.Name());
}

void Ascending(QList<FolderItem>& items)
{
    if (items.size() < 2)
        return;
    if (items.contains(FolderItem())) {
        std::stable_sort(items.begin(), items.end(), [](const FolderItem& a, const FolderItem& b) {
            return AscendingFolderItemName(a, b) < 0;
        });
        return;
    }
    // One sort key per item turns every comparison into a byte compare.
    const QCollator& collator = finderCollator();
    struct Entry {
        QCollatorSortKey key;
        FolderItem item;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(items.size()));
    for (const FolderItem& item : std::as_const(items))
        entries.push_back({ collator.sortKey(item.Name()), item });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key.compare(b.key) < 0; });
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = std::move(entries[size_t(i)].item);
}

} // namespace ArrayEx
