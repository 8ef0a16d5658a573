/*
 * A desktop port that records activations, trust requests, opened URLs and opened applications
 * instead of acting, and gives back answers a test can set. The Dock menu provider and quit
 * handler are only stored, so a test has to call them itself.
 */
#pragma once

#include "platform/Desktop.h"

#include <QStandardPaths>
#include <QStringList>

namespace kelbotest {

class FakeDesktop : public Desktop
{
public:
    // The built bundle's Resources folder unless a test points elsewhere.
    QString resourcesFolder() const override { return resources; }
    QString applicationSupportFolder() const override
    {
        // An empty support falls back to the generic data location.
        return support.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                 : support;
    }
    void activateThisApplication() override { ++activations; }
    bool askAccessibilityTrust() override
    {
        ++trustAsked;
        // Trust is always granted.
        return true;
    }
    bool openUrl(const QString& url) override
    {
        openedUrls << url;
        return true;
    }
    bool openApplicationInBackground(const QString& path) override
    {
        openedApplications << path;
        // The path is recorded even when openSucceeds is false.
        return openSucceeds;
    }
    // Stored for requestDockMenu; a later call replaces the earlier provider.
    void setDockMenuProvider(std::function<QMenu*()> provider) override { dockMenuProvider = provider; }
    void setQuitHandler(std::function<void()> handler) override { quitHandler = handler; }

    // What the Dock would show now; none without a provider.
    QMenu* requestDockMenu() { return dockMenuProvider ? dockMenuProvider() : nullptr; }

    QString resources = QStringLiteral(KELBO_RESOURCES_DIR);
    QString support;
    int activations = 0;
    int trustAsked = 0;
    QStringList openedUrls;
    QStringList openedApplications;
    bool openSucceeds = true;
    std::function<QMenu*()> dockMenuProvider;
    std::function<void()> quitHandler;
};

} // namespace kelbotest
