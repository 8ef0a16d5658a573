/*
 * An appearance port whose dark mode a test switches.
 */
#pragma once

#include "platform/Appearance.h"

namespace kelbotest {

class FakeAppearance : public Appearance
{
    Q_OBJECT
public:
    bool isDark() const override { return dark; }
    void setDark(bool d)
    {
        // Setting the current value emits nothing.
        if (d != dark) {
            dark = d;
            emit changed();
        }
    }

    bool dark = false;
};

} // namespace kelbotest
