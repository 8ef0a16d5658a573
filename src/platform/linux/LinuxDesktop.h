#pragma once

#include "platform/Desktop.h"

class LinuxDesktop : public Desktop
{
public:
    QString resourcesFolder() const override;
    QString applicationSupportFolder() const override;
    void activateThisApplication() override;
    bool askAccessibilityTrust() override;
    bool openUrl(const QString& url) override;
};
