/*
 * Translates key codes between Mac virtual key codes, Linux evdev codes and Qt key values, and
 * sorts Mac codes into kinds. kTable is the one list of Mac/evdev pairs. maps() builds from it,
 * once and on first use, hashes for both directions, plus two hashes from Qt keys whose Mac codes
 * come from separate arrays rather than through evdev. Lookups return -1 for anything unmapped.
 * The kind tests check fixed code sets and never consult the hashes.
 */
#include "platform/linux/MacKeyCodes.h"

#include <QHash>

namespace MacKeyCodes {

namespace {

// {Mac virtual key code, evdev code}
const QList<QPair<int, int>> kTable = {
    { 0x00, 30 },
    { 0x01, 31 },
    { 0x02, 32 },
    { 0x03, 33 },
    { 0x04, 35 },
    { 0x05, 34 },
    { 0x06, 44 },
    { 0x07, 45 },
    { 0x08, 46 },
    { 0x09, 47 },
    { 0x0A, 86 },
    { 0x0B, 48 },
    { 0x0C, 16 },
    { 0x0D, 17 },
    { 0x0E, 18 },
    { 0x0F, 19 },
    { 0x10, 21 },
    { 0x11, 20 },
    { 0x12, 2 },
    { 0x13, 3 },
    { 0x14, 4 },
    { 0x15, 5 },
    { 0x16, 7 },
    { 0x17, 6 },
    { 0x18, 13 },
    { 0x19, 10 },
    { 0x1A, 8 },
    { 0x1B, 12 },
    { 0x1C, 9 },
    { 0x1D, 11 },
    { 0x1E, 27 },
    { 0x1F, 24 },
    { 0x20, 22 },
    { 0x21, 26 },
    { 0x22, 23 },
    { 0x23, 25 },
    { 0x24, 28 },
    { 0x25, 38 },
    { 0x26, 36 },
    { 0x27, 40 },
    { 0x28, 37 },
    { 0x29, 39 },
    { 0x2A, 43 },
    { 0x2B, 51 },
    { 0x2C, 53 },
    { 0x2D, 49 },
    { 0x2E, 50 },
    { 0x2F, 52 },
    { 0x30, 15 },
    { 0x31, 57 },
    { 0x32, 41 },
    { 0x33, 14 },
    { 0x35, 1 },
    // modifiers: Command = Super, Option = Alt
    { 0x36, 126 },
    { 0x37, 125 },
    { 0x38, 42 },
    { 0x39, 58 },
    { 0x3A, 56 },
    { 0x3B, 29 },
    { 0x3C, 54 },
    { 0x3D, 100 },
    { 0x3E, 97 },
    { 0x3F, 464 },
    // keypad; Clear sits where a PC keyboard has Num Lock
    { 0x41, 83 },
    { 0x43, 55 },
    { 0x45, 78 },
    { 0x47, 69 },
    { 0x4B, 98 },
    { 0x4C, 96 },
    { 0x4E, 74 },
    { 0x51, 117 },
    { 0x52, 82 },
    { 0x53, 79 },
    { 0x54, 80 },
    { 0x55, 81 },
    { 0x56, 75 },
    { 0x57, 76 },
    { 0x58, 77 },
    { 0x59, 71 },
    { 0x5B, 72 },
    { 0x5C, 73 },
    // volume, JIS keys
    { 0x48, 115 },
    { 0x49, 114 },
    { 0x4A, 113 },
    { 0x5D, 124 },
    { 0x5E, 89 },
    { 0x5F, 95 },
    { 0x66, 123 },
    { 0x68, 122 },
    // function keys
    { 0x7A, 59 },
    { 0x78, 60 },
    { 0x63, 61 },
    { 0x76, 62 },
    { 0x60, 63 },
    { 0x61, 64 },
    { 0x62, 65 },
    { 0x64, 66 },
    { 0x65, 67 },
    { 0x6D, 68 },
    { 0x67, 87 },
    { 0x6F, 88 },
    { 0x69, 183 },
    { 0x6B, 184 },
    { 0x71, 185 },
    { 0x6A, 186 },
    { 0x40, 187 },
    { 0x4F, 188 },
    { 0x50, 189 },
    { 0x5A, 190 },
    // navigation; Help sits where a PC keyboard has Insert
    { 0x72, 110 },
    { 0x73, 102 },
    { 0x74, 104 },
    { 0x75, 111 },
    { 0x77, 107 },
    { 0x79, 109 },
    { 0x7B, 105 },
    { 0x7C, 106 },
    { 0x7D, 108 },
    { 0x7E, 103 },
};

// qtKey serves any key; qtKeypadKey holds only keys reported as coming from the keypad, and
// fromQtKey tries it first.
struct Maps {
    QHash<int, int> macToEvdev;
    QHash<int, int> evdevToMac;
    QHash<int, int> qtKey;
    QHash<int, int> qtKeypadKey;
};

const Maps& maps()
{
    // The lambda runs once, on the first call, as a function-local static, so later calls return
    // the same object.
    static const Maps m = [] {
        Maps r;
        for (const auto& [mac, evdev] : kTable) {
            r.macToEvdev.insert(mac, evdev);
            r.evdevToMac.insert(evdev, mac);
        }
        const int letters[26]
            = { 0x00, 0x0B, 0x08, 0x02, 0x0E, 0x03, 0x05, 0x04, 0x22, 0x26, 0x28, 0x25, 0x2E,
                0x2D, 0x1F, 0x23, 0x0C, 0x0F, 0x01, 0x11, 0x20, 0x09, 0x0D, 0x07, 0x10, 0x06 };
        // Relies on Qt::Key_A to Key_Z being consecutive: Qt::Key_A + 2 is Key_C and gets
        // letters[2], 0x08.
        for (int i = 0; i < 26; ++i)
            r.qtKey.insert(Qt::Key_A + i, letters[i]);
        const int digits[10] = { 0x1D, 0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19 };
        const int padDigits[10] = { 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5B, 0x5C };
        // The same Qt digit keys go into both hashes: Qt::Key_5 gives 0x17 from the main row, or
        // 0x57 when the caller says keypad.
        for (int i = 0; i < 10; ++i) {
            r.qtKey.insert(Qt::Key_0 + i, digits[i]);
            r.qtKeypadKey.insert(Qt::Key_0 + i, padDigits[i]);
        }
        const int fkeys[20] = { 0x7A, 0x78, 0x63, 0x76, 0x60, 0x61, 0x62, 0x64, 0x65, 0x6D,
                                0x67, 0x6F, 0x69, 0x6B, 0x71, 0x6A, 0x40, 0x4F, 0x50, 0x5A };
        // Key_F1 to Key_F20 are consecutive in Qt, so fkeys[i] belongs to F(i+1); these twenty
        // codes are also the first twenty cases of isFunctionKey.
        for (int i = 0; i < 20; ++i)
            r.qtKey.insert(Qt::Key_F1 + i, fkeys[i]);
        // Tab and Backtab both give 0x30, since Qt reports Shift+Tab as Backtab.
        const QList<QPair<int, int>> others = {
            { Qt::Key_Minus, 0x1B },        { Qt::Key_Equal, 0x18 },     { Qt::Key_BracketLeft, 0x21 },
            { Qt::Key_BracketRight, 0x1E }, { Qt::Key_Backslash, 0x2A }, { Qt::Key_Semicolon, 0x29 },
            { Qt::Key_Apostrophe, 0x27 },   { Qt::Key_QuoteLeft, 0x32 }, { Qt::Key_Comma, 0x2B },
            { Qt::Key_Period, 0x2F },       { Qt::Key_Slash, 0x2C },     { Qt::Key_Return, 0x24 },
            { Qt::Key_Enter, 0x4C },        { Qt::Key_Tab, 0x30 },       { Qt::Key_Backtab, 0x30 },
            { Qt::Key_Space, 0x31 },        { Qt::Key_Backspace, 0x33 }, { Qt::Key_Escape, 0x35 },
            { Qt::Key_Delete, 0x75 },       { Qt::Key_Home, 0x73 },      { Qt::Key_End, 0x77 },
            { Qt::Key_PageUp, 0x74 },       { Qt::Key_PageDown, 0x79 },  { Qt::Key_Left, 0x7B },
            { Qt::Key_Right, 0x7C },        { Qt::Key_Down, 0x7D },      { Qt::Key_Up, 0x7E },
            { Qt::Key_Help, 0x72 },         { Qt::Key_Clear, 0x47 },     { Qt::Key_yen, 0x5D },
            { Qt::Key_Shift, 0x38 },        { Qt::Key_Control, 0x3B },   { Qt::Key_Alt, 0x3A },
            { Qt::Key_Meta, 0x37 },         { Qt::Key_CapsLock, 0x39 },
        };
        for (const auto& [key, mac] : others)
            r.qtKey.insert(key, mac);
        // Minus, Slash, Period and others here also appear in others with different codes; only
        // fromQtKey's keypad flag picks between them.
        const QList<QPair<int, int>> keypad = {
            { Qt::Key_Asterisk, 0x43 }, { Qt::Key_Plus, 0x45 },   { Qt::Key_Minus, 0x4E },
            { Qt::Key_Slash, 0x4B },    { Qt::Key_Period, 0x41 }, { Qt::Key_Equal, 0x51 },
            { Qt::Key_Comma, 0x5F },    { Qt::Key_Enter, 0x4C },  { Qt::Key_Clear, 0x47 },
        };
        for (const auto& [key, mac] : keypad)
            r.qtKeypadKey.insert(key, mac);
        return r;
    }();
    return m;
}

} // namespace

int fromEvdev(int evdevCode)
{
    // Returns -1 for any evdev code missing from kTable; toEvdev does the same the other way.
    return maps().evdevToMac.value(evdevCode, -1);
}

int toEvdev(int macKeyCode)
{
    return maps().macToEvdev.value(macKeyCode, -1);
}

int fromQtKey(int qtKey, bool keypad)
{
    // With keypad set, a key absent from qtKeypadKey still falls back to the main hash:
    // fromQtKey(Qt::Key_A, true) gives 0x00, not -1.
    if (keypad) {
        const auto it = maps().qtKeypadKey.constFind(qtKey);
        if (it != maps().qtKeypadKey.constEnd())
            return *it;
    }
    return maps().qtKey.value(qtKey, -1);
}

const QList<QPair<int, int>>& table()
{
    return kTable;
}

bool isModifierKey(int macKeyCode)
{
    // Ten consecutive codes, 0x36 through 0x3F, each listed in kTable under modifiers.
    return macKeyCode >= 0x36 && macKeyCode <= 0x3F;
}

bool isKeypadKey(int macKeyCode)
{
    // These nineteen codes are exactly the Mac codes in qtKeypadKey; 0x5F sits under volume and
    // JIS keys in kTable but belongs here too.
    switch (macKeyCode) {
    case 0x41:
    case 0x43:
    case 0x45:
    case 0x47:
    case 0x4B:
    case 0x4C:
    case 0x4E:
    case 0x51:
    case 0x52:
    case 0x53:
    case 0x54:
    case 0x55:
    case 0x56:
    case 0x57:
    case 0x58:
    case 0x59:
    case 0x5B:
    case 0x5C:
    case 0x5F:
        return true;
    default:
        return false;
    }
}

bool isFunctionKey(int macKeyCode)
{
    // True for the twenty codes fkeys gives F1 to F20 and also for the ten listed under navigation
    // in kTable, Help and the arrows among them.
    switch (macKeyCode) {
    case 0x7A:
    case 0x78:
    case 0x63:
    case 0x76:
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x64:
    case 0x65:
    case 0x6D:
    case 0x67:
    case 0x6F:
    case 0x69:
    case 0x6B:
    case 0x71:
    case 0x6A:
    case 0x40:
    case 0x4F:
    case 0x50:
    case 0x5A:
    case 0x72:
    case 0x73:
    case 0x74:
    case 0x75:
    case 0x77:
    case 0x79:
    case 0x7B:
    case 0x7C:
    case 0x7D:
    case 0x7E:
        return true;
    default:
        return false;
    }
}

} // namespace MacKeyCodes
