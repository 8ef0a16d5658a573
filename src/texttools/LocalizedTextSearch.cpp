#include "texttools/LocalizedTextSearch.h"

namespace LocalizedTextSearch {

namespace {

QString lookup(const char* key, const char* english, const QString& language)
{
    Q_UNUSED(key);
    Q_UNUSED(language);
    // TODO(pending): look the key up in the translations once the localized-text lookup lands.
    return QString::fromUtf8(english);
}

} // namespace

QString kSearch(const QString& language)
{
    return lookup("LocalizedTextSearch.kSearch", "Search", language);
}

QString kThere_was_not_CC_selection(const QString& language)
{
    return lookup("LocalizedTextSearch.kThere_was_not_CC_selection",
                  "There was not a Combining Character in selection.", language);
}

QString kDelete_CC_Selection(const QString& language)
{
    return lookup("LocalizedTextSearch.kDelete_CC_Selection", "Delete a Combining Character in Selection",
                  language);
}

QString kThere_was_not_CC(const QString& language)
{
    return lookup("LocalizedTextSearch.kThere_was_not_CC", "There was not a Combining Character.", language);
}

QString kSearch_CC(const QString& language)
{
    return lookup("LocalizedTextSearch.kSearch_CC", "Kelbo - Search a Combining Character", language);
}

} // namespace LocalizedTextSearch
