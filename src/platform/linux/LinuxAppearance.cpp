/*
 * Decides whether the application looks dark and reports when that changes. The constructor reads
 * KELBO_APPEARANCE once. When the variable forces dark over a light palette in a GUI application,
 * the constructor installs a dark palette. It then records the current answer and filters
 * application events, emitting changed() only when a palette or theme change flips that answer.
 */
#include "platform/linux/LinuxAppearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

// KELBO_APPEARANCE=dark or =light stands for the system's setting, as a desktop without one (a virtual
// display, a bare window manager) cannot say.
std::optional<bool> forcedDark()
{
    // Case and surrounding spaces are ignored, so " Dark " counts as dark; any other value, or
    // none, leaves the palette to decide.
    const QString value = qEnvironmentVariable("KELBO_APPEARANCE").trimmed().toLower();
    if (value == QLatin1String("dark"))
        return true;
    if (value == QLatin1String("light"))
        return false;
    return std::nullopt;
}

bool paletteIsDark()
{
    // Lightness runs 0–255, so a window colour of lightness 127 or less is dark; the dark
    // palette's 0x3C grey qualifies.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// What a dark desktop gives its applications: dark windows and fields, light text.
QPalette darkPalette()
{
    QPalette p(QColor(0x3C, 0x3C, 0x3C), QColor(0x32, 0x32, 0x32));
    const QColor text(0xDD, 0xDD, 0xDD);
    const QColor disabled(0x7F, 0x7F, 0x7F);
    for (const auto role :
         { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText })
        p.setColor(role, text);
    p.setColor(QPalette::Base, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::AlternateBase, QColor(0x2E, 0x2E, 0x2E));
    p.setColor(QPalette::Highlight, QColor(0x2B, 0x5B, 0x9A));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, disabled);
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

} // namespace

LinuxAppearance::LinuxAppearance()
    : m_forced(forcedDark())
{
    // A forced light setting leaves the palette as it is.
    if (m_forced && *m_forced && !paletteIsDark()
        && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setPalette(darkPalette());
    m_lastDark = isDark();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool LinuxAppearance::isDark() const
{
    if (m_forced)
        return *m_forced;
    // Without a GUI application there is no palette to read.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return paletteIsDark();
}

bool LinuxAppearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance()
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)) {
        const bool dark = isDark();
        // Several change events for one switch emit changed() once; with a forced setting the
        // answer never changes, so nothing is emitted.
        if (dark != m_lastDark) {
            m_lastDark = dark;
            emit changed();
        }
    }
    // Returning false lets every event continue to its target.
    return false;
}
