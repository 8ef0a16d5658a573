#pragma once

#include <QString>

// The desktop around this application: its folders, activation and URLs.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // The bundle's Resources folder (pictures, translations, helper programs).
    virtual QString resourcesFolder() const = 0;
    // The user's Application Support folder (it may not exist yet).
    virtual QString applicationSupportFolder() const = 0;
    // Makes this application the active one.
    virtual void activateThisApplication() = 0;
    // Asks whether this application may control the computer, letting the system prompt the user.
    virtual bool askAccessibilityTrust() = 0;
    // Opens the URL in the default browser; false when nothing could open it.
    virtual bool openUrl(const QString& url) = 0;
};
