/*
 * Each function returns one text of the combining-character window by handing Localization::text a
 * fixed key, built from the namespace and function name, together with the English text and the
 * language it was given.
 */
#include "texttools/LocalizedTextSearch.h"

#include "common/Localization.h"

namespace LocalizedTextSearch {

namespace {

// Keys are read as Latin-1 and the English texts as UTF-8.
QString lookup(const char* key, const char* english, const QString& language)
{
    return Localization::text(QString::fromLatin1(key), QString::fromUtf8(english), language);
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

// The window's title.
QString kSearch_CC(const QString& language)
{
    return lookup("LocalizedTextSearch.kSearch_CC", "Kelbo - Search a Combining Character", language);
}

} // namespace LocalizedTextSearch
