#include "platform/linux/LinuxWorkspace.h"

#include "platform/linux/StandinDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

LinuxWorkspace::LinuxWorkspace(std::shared_ptr<StandinDesktop> desktop)
    : m_desktop(std::move(desktop))
{
    connect(m_desktop.get(), &StandinDesktop::activated, this, &Workspace::applicationActivated);
    connect(m_desktop.get(), &StandinDesktop::launched, this, &Workspace::applicationLaunched);
    connect(m_desktop.get(), &StandinDesktop::terminated, this, &Workspace::applicationTerminated);
}

bool LinuxWorkspace::isPackage(const QString& path) const
{
    // Linux has no packages of its own; Mac bundles copied here keep their bundle extensions.
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QString ext = info.suffix();
    // suffix() is the text after the last dot and the match ignores case, so "Tools.APP" counts
    // while "Tools.app.old" does not.
    for (const char* e : { "app", "scptd", "bundle", "plugin", "framework", "pkg", "rtfd" })
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool LinuxWorkspace::revealInFileManager(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    QDBusMessage call
        = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                         "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList { uri } << QString();
    // Blocks for at most 5000 ms; an error reply, a timeout or no file manager on the bus all fall
    // through to opening the parent folder.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

QList<RunningApp> LinuxWorkspace::runningApplications() const
{
    return m_desktop->applications();
}

RunningApp LinuxWorkspace::frontApplication() const
{
    return m_desktop->front();
}

bool LinuxWorkspace::sendActivationEvent(const QString& bundleId)
{
    return m_desktop->activateByBundleId(bundleId);
}
