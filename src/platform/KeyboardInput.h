#pragma once

// The Mac view of the keyboard: virtual key codes and modifier flags of key events.
class KeyboardInput
{
public:
    virtual ~KeyboardInput() = default;

    // Whether the Command key is held down at this moment (the keyboard's current state, not a
    // queued key event).
    virtual bool isCommandKeyDown() const = 0;
};
