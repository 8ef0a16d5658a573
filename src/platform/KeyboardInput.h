#pragma once

// The Mac view of the keyboard: virtual key codes and modifier flags of key events.
class KeyboardInput
{
public:
    virtual ~KeyboardInput() = default;
};
