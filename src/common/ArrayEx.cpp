#include "common/ArrayEx.h"

#include <QCollator>
#include <QLocale>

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

QCollatorSortKey FinderSortKey(const QString& name)
{
    return finderCollator().sortKey(name);
}

void RemoveDuplicate(QStringList& texts)
{
    // Exact equality: the lists hold Base64 alias strings, where letter case matters.
    for (qsizetype i = texts.size() - 1; i >= 1; --i)
        if (texts.indexOf(texts.at(i)) < i)
            texts.removeAt(i);
}

} // namespace ArrayEx
