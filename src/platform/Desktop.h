#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QMenu;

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
    // Opens the application (a bundle or a program) without bringing it to the front and without
    // waiting for it; false when the system could not open it.
    virtual bool openApplicationInBackground(const QString& path)
    {
        Q_UNUSED(path);
        return false;
    }
    // Where the system offers this application's own menu (the Dock icon's menu): each time the user asks
    // for it, provider builds the menu to show, which stays valid until the next request. An empty
    // provider withdraws it.
    virtual void setDockMenuProvider(std::function<QMenu*()> provider) { Q_UNUSED(provider); }
    // The desktop asks the application to quit (log-out, a quit request from outside): the handler runs on
    // the main thread from the event loop.
    virtual void setQuitHandler(std::function<void()> handler) { Q_UNUSED(handler); }
};
