#pragma once

#include "platform/Appearance.h"

#include <optional>

// Dark when the application palette's window colour is dark; follows theme and palette changes. The
// environment variable KELBO_APPEARANCE (dark, light) overrides it, and gives a light palette a dark one.
class LinuxAppearance : public Appearance
{
    Q_OBJECT
public:
    LinuxAppearance();
    bool isDark() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<bool> m_forced;
    bool m_lastDark = false;
};
