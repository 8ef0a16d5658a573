/*
 * Builds the error message by quoting the missing key in single quotes.
 */
#include "prefs/PreferenceNotFoundException.h"

namespace Preferences {

PreferenceNotFoundException::PreferenceNotFoundException(const QString& key)
    : KelboError(QStringLiteral("Preference value '%1' does not exist.").arg(key))
{
}

} // namespace Preferences
