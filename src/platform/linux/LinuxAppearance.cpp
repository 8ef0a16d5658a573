#include "platform/linux/LinuxAppearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

LinuxAppearance::LinuxAppearance()
{
    m_lastDark = isDark();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool LinuxAppearance::isDark() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool LinuxAppearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance()
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)) {
        const bool dark = isDark();
        if (dark != m_lastDark) {
            m_lastDark = dark;
            emit changed();
        }
    }
    return false;
}
