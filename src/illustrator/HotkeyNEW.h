#pragma once

#include <QPointer>
#include <memory>
#include <vector>

class Hotkeys;

// The global hotkeys: registered from the hotkey table while Illustrator is in front, performed by id.
namespace HotkeyNEW {

constexpr qint64 kHotkeyPastePlainText = 200;
constexpr qint64 kHotkeyShowHidePanel = 300;
// Second registration of a key found both on the main keyboard and the keypad.
constexpr qint64 kKeypadHotkeyOffset = 400;

// One system-wide key; registered while the object lives.
class item
{
public:
    item(int KeyCode, int Modifiers, bool Exclusive, qint64 hotkeyID);
    ~item();
    item(const item&) = delete;
    item& operator=(const item&) = delete;

    const qint64 hotkeyID;

private:
    QPointer<Hotkeys> m_hotkeys;
    int m_handle = 0;
};

// The keys registered now, in registration order.
extern std::vector<std::unique_ptr<item>> items;

// Replaces the registered keys by those of ShortcutPrefs::pScriptDic.
void activate();
// Ends every registration.
void deactivate();
// Performs the hot key with that id.
void run(qint64 id);
// Shows the panel for the front Illustrator, or brings Illustrator to the front so the panel follows.
void ShowPanelWindow();

} // namespace HotkeyNEW
