#pragma once

#include <QString>

#include <stdexcept>

namespace Preferences {

// Raised by the settings store's readers for a member that its document does not have.
class PreferenceNotFoundException : public std::runtime_error
{
public:
    explicit PreferenceNotFoundException(const QString& key);

    QString Message() const { return QString::fromUtf8(what()); }
    int ErrorNumber = 0;
};

} // namespace Preferences
