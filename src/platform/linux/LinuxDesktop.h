#pragma once

#include "platform/Desktop.h"

#include <QByteArray>
#include <QMetaObject>
#include <memory>

class QMenu;
class QSocketNotifier;
class QSystemTrayIcon;

// A quit asked for by SIGTERM or SIGINT also ends the blocking waits for a running script: their
// processes are left to finish on their own, and the quit handler runs once the event loop does.
namespace QuitRequest {
// True once a quit signal came after the quit handler was set.
bool requested();
// Waits until the descriptor is readable, ms milliseconds passed or a quit was asked for; true when
// the descriptor is readable.
bool waitReadable(int fd, int ms);
} // namespace QuitRequest

class LinuxDesktop : public Desktop
{
public:
    LinuxDesktop();
    ~LinuxDesktop() override;

    QString resourcesFolder() const override;
    QString applicationSupportFolder() const override;
    // Brings forward the window the user last had in front, else the one shown last.
    void activateThisApplication() override;
    // The same for a second start of Kelbo, on the launcher's startup id when the start had one: by then the
    // user may have clicked elsewhere, after the last event Kelbo saw.
    void comeForward(const QByteArray& startupId);
    bool askAccessibilityTrust() override;
    bool openUrl(const QString& url) override;
    bool openApplicationInBackground(const QString& path) override;
    // Linux has no Dock: the menu hangs on a tray icon when the desktop has a tray.
    void setDockMenuProvider(std::function<QMenu*()> provider) override;
    // SIGTERM and SIGINT are how a Linux desktop asks a program to quit.
    void setQuitHandler(std::function<void()> handler) override;

private:
    std::function<QMenu*()> m_dockMenuProvider;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_trayMenu;
    QMetaObject::Connection m_quitCleanup;
    std::function<void()> m_quitHandler;
    std::unique_ptr<QSocketNotifier> m_quitNotifier;
};
