#include "platform/linux/LinuxDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

QString LinuxDesktop::resourcesFolder() const
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Resources");
}

QString LinuxDesktop::applicationSupportFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void LinuxDesktop::activateThisApplication()
{
    QWidget* w = QApplication::activeWindow();
    if (!w) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !(top->windowFlags() & Qt::Tool)) {
                w = top;
                break;
            }
    }
    if (w) {
        w->raise();
        w->activateWindow();
    }
}

bool LinuxDesktop::askAccessibilityTrust()
{
    // Linux needs no permission to grab keys or talk to other programs.
    return true;
}

bool LinuxDesktop::openUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}
