#pragma once

#include "platform/Appearance.h"

// Dark when the application palette's window colour is dark; follows theme and palette changes.
class LinuxAppearance : public Appearance
{
    Q_OBJECT
public:
    LinuxAppearance();
    bool isDark() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_lastDark = false;
};
