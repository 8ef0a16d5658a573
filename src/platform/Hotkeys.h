#pragma once

#include <QObject>

// System-wide keys: a macOS virtual key code plus a Carbon modifier mask, pressed -> id.
class Hotkeys : public QObject
{
    Q_OBJECT
public:
    ~Hotkeys() override = default;
};
