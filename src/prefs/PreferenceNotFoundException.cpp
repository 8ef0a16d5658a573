#include "prefs/PreferenceNotFoundException.h"

namespace Preferences {

PreferenceNotFoundException::PreferenceNotFoundException(const QString& key)
    : std::runtime_error(QStringLiteral("Preference value '%1' does not exist.").arg(key).toStdString())
{
}

} // namespace Preferences
