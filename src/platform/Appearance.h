#pragma once

#include <QObject>

// Whether the system shows the dark appearance, and when that changes.
class Appearance : public QObject
{
    Q_OBJECT
public:
    ~Appearance() override = default;

    virtual bool isDark() const = 0;

signals:
    // The system switched between light and dark.
    void changed();
};
