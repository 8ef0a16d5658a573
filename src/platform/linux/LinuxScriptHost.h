#pragma once

#include "platform/ScriptHost.h"

#include <memory>

class StandinDesktop;

// AppleScript played by the stand-in desktop: a compiled script becomes one request to the stand-in
// application it names. Compiled script files and osascript are programs (the stand-ins on Linux).
class LinuxScriptHost : public ScriptHost
{
public:
    explicit LinuxScriptHost(std::shared_ptr<StandinDesktop> desktop);

    std::unique_ptr<CompiledScript> compile(const QString& source) override;
    qint64 maxPropertyTextBytes() const override;
    QString runCompiledScriptFile(const QString& path, const QStringList& parameters) override;
    void runJavaScriptForAutomation(const QString& path) override;

private:
    std::shared_ptr<StandinDesktop> m_desktop;
};
