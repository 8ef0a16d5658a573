#pragma once

#include "common/Errors.h"

#include <QString>

namespace Preferences {

// Raised by the settings store's readers for a member that its document does not have.
class PreferenceNotFoundException : public KelboError
{
public:
    explicit PreferenceNotFoundException(const QString& key);
};

} // namespace Preferences
