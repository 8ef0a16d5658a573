#include "common/ArrayEx.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFileInfo>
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
        if (builtFor != locale.name() || builtFor.isEmpty()) {
            collator = QCollator(locale);
            collator.setNumericMode(true);
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            collator.setIgnorePunctuation(false);
            builtFor = locale.name();
        }
        return collator;
    }

    QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

int FinderCompare(const QString& a, const QString& b)
{
    const int c = finderCollator().compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int AscendingFolderItemName(const QString& pathA, const QString& pathB)
{
    if (pathA.isEmpty() || pathB.isEmpty())
        return 0;
    return FinderCompare(nameOf(pathA), nameOf(pathB));
}

void Ascending(QStringList& paths)
{
    if (paths.size() < 2)
        return;
    // Sort keys make each comparison a byte compare; a missing item has no key and compares equal,
    // which a stable sort would still have to honour, so such lists take the slow path.
    if (paths.contains(QString())) {
        std::stable_sort(paths.begin(), paths.end(),
            [](const QString& a, const QString& b) { return AscendingFolderItemName(a, b) < 0; });
        return;
    }
    const QCollator& collator = finderCollator();
    struct Entry {
        QCollatorSortKey key;
        QString path;
    };
    std::vector<Entry> entries;
    entries.reserve(paths.size());
    for (const QString& path : std::as_const(paths))
        entries.push_back({ collator.sortKey(nameOf(path)), path });
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.key.compare(b.key) < 0; });
    for (qsizetype i = 0; i < paths.size(); ++i)
        paths[i] = std::move(entries[size_t(i)].path);
}

void RemoveDuplicate(QStringList& texts)
{
    // Exact equality: the lists hold Base64 alias strings, where letter case matters.
    for (qsizetype i = texts.size() - 1; i >= 1; --i)
        if (texts.indexOf(texts.at(i)) < i)
            texts.removeAt(i);
}

} // namespace ArrayEx
