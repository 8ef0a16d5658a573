/*
 * Keeps Kelbo's settings in namespace-level variables and moves them to and from the JSON store
 * Prefs. Raed creates the store, resets it when the command key is held at start-up, loads it, and
 * copies each member of the right type into its variable. A member that is missing or malformed
 * leaves its variable as it was. Save writes every variable back, with each window frame both as
 * one array and as four numbers, and stamps version 10. Both swallow every exception.
 */
#include "prefs/Preferences.h"

#include "platform/KeyboardInput.h"
#include "platform/Platform.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QSet>
#include <cmath>
#include <optional>

namespace Preferences {

bool pIsHierarchical = false;
bool pShowIcon = false;
bool pShowNameExt = false;
bool pShowHotkey = false;
qint64 pDisplayMode = 0;
qint64 pPanelFontSize = 0;
bool pIsSingleClick = false;
bool pIsSetFinderLabelColor = false;
// The registered folder's alias as raw bytes; the file holds it as base64.
QByteArray pRegisteredFolderAliasString;

qint64 pPanelTop = 0;
qint64 pPanelLeft = 0;
qint64 pPanelWidth = 0;
qint64 pPanelHeight = 0;
bool pIsMinimize = false;
bool pIsHidePanel = false;
// Aliases of the expanded folders as raw bytes, each stored as one base64 string.
QList<QByteArray> pArrExpandIArias;
qint64 pPanelListIndex = -1;
qint64 pPanelScrollPosition = 0;

qint64 pShortcatWinTop = 0;
qint64 pShortcatWinLeft = 0;
qint64 pShortcatWinWidth = 0;
qint64 pShortcatWinHeight = 0;
qint64 pPrefsWinTop = 0;
qint64 pPrefsWinLeft = 0;
qint64 pPrefsVer = 0;

// Null until Initialize succeeds; Raed and Save return early while it is null.
std::unique_ptr<PrefsClass> Prefs;

namespace {

// The keys of "Kelbo.pref". The panel's keys begin with U+FF57 FULLWIDTH LATIN SMALL LETTER W.
const QString kPrefsVer = QStringLiteral("Prefs Ver");
const QString kHierarchical = QStringLiteral(u"\uFF57indowSetting:Hierarchical");
const QString kShowIcon = QStringLiteral(u"\uFF57indowSetting:ShowIcon");
const QString kShowNameExt = QStringLiteral(u"\uFF57indowSetting:ShowNameExt");
const QString kDisplayMode = QStringLiteral("DisplayMode");
const QString kRegisteredFolder = QStringLiteral("RegisteredFolder");
const QString kMinimize = QStringLiteral(u"\uFF57indowSetting:Minimize");
const QString kShowHotkey = QStringLiteral(u"\uFF57indowSetting:ShowHotkey");
const QString kHidePanel = QStringLiteral(u"\uFF57indowSetting:HidePanel");
const QString kListSize = QStringLiteral(u"\uFF57indowSetting:ListSize");
const QString kSingleClick = QStringLiteral("SingleClick");
const QString kSetFinderLabelColor = QStringLiteral("SetFinderLabelColor");
const QString kExpandFolders = QStringLiteral("ExpandFolders");
const QString kPanelSetup = QStringLiteral(u"\uFF57indowSetting:Setup");
const QString kPanelTop = QStringLiteral(u"\uFF57indowSetting:Top");
const QString kPanelLeft = QStringLiteral(u"\uFF57indowSetting:Left");
const QString kPanelWidth = QStringLiteral(u"\uFF57indowSetting:Width");
const QString kPanelHeight = QStringLiteral(u"\uFF57indowSetting:Height");
const QString kShortcatSetup = QStringLiteral("shortcatWindowSetting:Setup");
const QString kShortcatTop = QStringLiteral("shortcatWindowSetting:Top");
const QString kShortcatLeft = QStringLiteral("shortcatWindowSetting:Left");
const QString kShortcatWidth = QStringLiteral("shortcatWindowSetting:Width");
const QString kShortcatHeight = QStringLiteral("shortcatWindowSetting:Height");
const QString kPrefsWinTop = QStringLiteral("prefsWindowSetting:Top");
const QString kPrefsWinLeft = QStringLiteral("prefsWindowSetting:Left");

// Save always writes this version, whatever version was read.
constexpr qint64 kPrefsVersionWritten = 10;
// The preferences window's width, used here only to centre that window.
constexpr qint64 kPrefsWindowWidth = 400;

MainScreen mainScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen both rectangles are empty: centredLeft gives 0 and available.top() is
    // 0.
    return screen ? MainScreen { screen->geometry(), screen->availableGeometry() } : MainScreen {};
}

// Half the free width left beside a window, from the screen's left edge (a dock at the left is not counted);
// cut toward zero, negative on a narrow screen.
qint64 centredLeft(const MainScreen& screen, qint64 windowWidth)
{
    // For example, with left 0, an available width of 1920 and a 300-wide window, this gives 0 +
    // 1620 / 2 = 810; with an available width of 200 it gives -50.
    return screen.available.isNull() ? 0
                                     : screen.geometry.left() + (screen.available.width() - windowWidth) / 2;
}

// A value of the wrong JSON type counts as a missing key.
std::optional<bool> readBool(const QString& key)
{
    if (!Prefs->Has(key))
        return std::nullopt;
    const QJsonValue v = Prefs->Get(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<qint64> readInteger(const QString& key)
{
    if (!Prefs->Has(key))
        return std::nullopt;
    const QJsonValue v = Prefs->Get(key);
    if (!v.isDouble())
        return std::nullopt;
    // Fractions are cut toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    const double d = std::trunc(v.toDouble());
    // The bounds are -2^63 and 2^63, the range of qint64. NaN and infinities fail the test too, so
    // the cast below is always in range.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(d);
}

// An empty optional leaves the variable untouched; this is how a missing member keeps the earlier
// value.
void assign(bool& variable, const std::optional<bool>& value)
{
    if (value)
        variable = *value;
}

void assign(qint64& variable, const std::optional<qint64>& value)
{
    if (value)
        variable = *value;
}

std::optional<QByteArray> decodeBase64(const QString& text)
{
    // Base64 is plain ASCII, and toLatin1 would alter characters above 0x7f, so any such character
    // rejects the whole text.
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    const auto decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The result converts to false when decoding failed.
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

// Elements 0-3 of a four-number array; anything else counts as a missing key.
void readFrame(const QString& key, qint64& top, qint64& left, qint64& width, qint64& height)
{
    if (!Prefs->Has(key))
        return;
    const QList<qint64> frame = Prefs->GetArrayInteger(key);
    // An array of any other length leaves all four values as they were; it is never applied in
    // part.
    if (frame.size() != 4)
        return;
    top = frame[0];
    left = frame[1];
    width = frame[2];
    height = frame[3];
}

// False for a settings file that holds nothing the user chose: every setting of the preferences window at
// its default, no folder registered, the panel neither collapsed nor hidden, and no member Kelbo does not
// write. Where the windows stood and which folders were open Kelbo records by itself as it runs, so a file
// written after a reset differs from the defaults there without anyone having chosen anything.
bool isWorthKeeping(const QJsonObject& file)
{
    // Each pair is the value Save writes for SetDefault's setting. A file that lacks one of these
    // members compares unequal here and is kept.
    const QList<QPair<QString, QJsonValue>> defaults {
        { kHierarchical, true },
        { kShowIcon, true },
        { kShowNameExt, false },
        { kDisplayMode, 1 },
        { kRegisteredFolder, QString() },
        { kMinimize, false },
        { kShowHotkey, true },
        { kHidePanel, false },
        { kListSize, 1 },
        { kSingleClick, false },
        { kSetFinderLabelColor, false },
    };
    for (const auto& [key, value] : defaults)
        if (file.value(key) != value)
            return true;
    // Any member outside this set makes the file worth keeping.
    static const QSet<QString> written {
        kPrefsVer,      kHierarchical, kShowIcon,     kShowNameExt,   kDisplayMode,    kRegisteredFolder,
        kMinimize,      kShowHotkey,   kHidePanel,    kListSize,      kSingleClick,    kSetFinderLabelColor,
        kExpandFolders, kPanelSetup,   kPanelTop,     kPanelLeft,     kPanelWidth,     kPanelHeight,
        kShortcatSetup, kShortcatTop,  kShortcatLeft, kShortcatWidth, kShortcatHeight, kPrefsWinTop,
        kPrefsWinLeft,
    };
    // Only unknown keys reach this test; known keys such as positions, frames, expanded folders or
    // the version may hold any value.
    for (auto it = file.constBegin(); it != file.constEnd(); ++it)
        if (!written.contains(it.key()))
            return true;
    return false;
}

QJsonArray frameArray(qint64 top, qint64 left, qint64 width, qint64 height)
{
    return QJsonArray { top, left, width, height };
}

void readStoredVariables()
{
    assign(pPrefsVer, readInteger(kPrefsVer));
    assign(pIsHierarchical, readBool(kHierarchical));
    assign(pShowIcon, readBool(kShowIcon));
    assign(pShowNameExt, readBool(kShowNameExt));
    // As the file holds them, in range or not: their readers say what other values do.
    assign(pDisplayMode, readInteger(kDisplayMode));
    // A non-string value or invalid base64 leaves the alias as it was.
    if (Prefs->Has(kRegisteredFolder)) {
        const QJsonValue v = Prefs->Get(kRegisteredFolder);
        if (v.isString())
            if (const std::optional<QByteArray> alias = decodeBase64(v.toString()))
                pRegisteredFolderAliasString = *alias;
    }
    assign(pIsMinimize, readBool(kMinimize));
    assign(pShowHotkey, readBool(kShowHotkey));
    assign(pIsHidePanel, readBool(kHidePanel));
    assign(pPanelFontSize, readInteger(kListSize));
    assign(pIsSingleClick, readBool(kSingleClick));
    assign(pIsSetFinderLabelColor, readBool(kSetFinderLabelColor));
    // Entries are appended to what the list already holds. Entries that fail to decode or decode
    // to nothing are dropped, and the rest are kept.
    if (Prefs->Has(kExpandFolders)) {
        for (const QString& entry : Prefs->GetArrayString(kExpandFolders)) {
            const std::optional<QByteArray> alias = decodeBase64(entry);
            if (alias && !alias->isEmpty())
                pArrExpandIArias.append(*alias);
        }
    }
    // The frame is read first and the separate keys after it, so a separate key that is present
    // overrides that element of the frame.
    readFrame(kPanelSetup, pPanelTop, pPanelLeft, pPanelWidth, pPanelHeight);
    assign(pPanelTop, readInteger(kPanelTop));
    assign(pPanelLeft, readInteger(kPanelLeft));
    assign(pPanelWidth, readInteger(kPanelWidth));
    assign(pPanelHeight, readInteger(kPanelHeight));
    readFrame(kShortcatSetup, pShortcatWinTop, pShortcatWinLeft, pShortcatWinWidth, pShortcatWinHeight);
    // Unlike the other windows, a missing or malformed position here is recomputed from the screen
    // rather than kept.
    if (const std::optional<qint64> top = readInteger(kPrefsWinTop))
        pPrefsWinTop = *top;
    else
        pPrefsWinTop = mainScreen().available.top() + 100;
    // As with the panel, the separate Shortcat keys override the frame read above.
    assign(pShortcatWinTop, readInteger(kShortcatTop));
    assign(pShortcatWinLeft, readInteger(kShortcatLeft));
    assign(pShortcatWinWidth, readInteger(kShortcatWidth));
    assign(pShortcatWinHeight, readInteger(kShortcatHeight));
    if (const std::optional<qint64> left = readInteger(kPrefsWinLeft))
        pPrefsWinLeft = *left;
    else
        pPrefsWinLeft = centredLeft(mainScreen(), kPrefsWindowWidth);
}

} // namespace

void SetDefault()
{
    SetDefault(mainScreen());
}

// Sets window frames and display settings only; the registered folder, the expanded folders and
// the version are left alone. For example, with the available area at top 0, the panel gets top
// 200.
void SetDefault(const MainScreen& screen)
{
    const QRect& available = screen.available;
    pPanelWidth = 300;
    pPanelHeight = 250;
    pPanelTop = available.top() + 200;
    pPanelLeft = centredLeft(screen, pPanelWidth);
    pShortcatWinWidth = 440;
    pShortcatWinHeight = 400;
    pShortcatWinTop = available.top() + 100;
    pShortcatWinLeft = centredLeft(screen, pShortcatWinWidth);
    pPrefsWinTop = available.top() + 100;
    pPrefsWinLeft = centredLeft(screen, kPrefsWindowWidth);
    pIsHierarchical = true;
    pShowIcon = true;
    pShowNameExt = false;
    pDisplayMode = 1;
    pIsMinimize = false;
    pShowHotkey = true;
    pIsHidePanel = false;
    pPanelFontSize = 1;
    pIsSingleClick = false;
    pIsSetFinderLabelColor = false;
}

void Initialize()
{
    // Replaces any earlier store; if the constructor throws, Prefs keeps its previous value.
    Prefs = std::make_unique<PrefsClass>();
}

void Raed()
{
    try {
        Initialize();
    } catch (...) {
        // Without a store, nothing is read and the variables keep their current values.
        return;
    }
    if (!Prefs)
        return;
    try {
        // Holding the command key at start-up resets: the store's Remove is handed isWorthKeeping
        // as its test, and the variables are set to defaults.
        if (Platform::keyboardInput().isCommandKeyDown()) {
            Prefs->Remove(isWorthKeeping);
            SetDefault();
        }
        // When Load fails, defaults are used and nothing is read; when it succeeds, the stored
        // members are applied over the current variables.
        if (!Prefs->Load()) {
            SetDefault();
            return;
        }
        readStoredVariables();
    } catch (...) {
        // A damaged file must never stop the start-up.
    }
}

void Save()
{
    if (!Prefs)
        return;
    try {
        // Each alias becomes one base64 string, the form readStoredVariables decodes.
        QJsonArray expanded;
        for (const QByteArray& alias : pArrExpandIArias)
            expanded.append(QString::fromLatin1(alias.toBase64()));
        // Every key is written each time, so a file that Save writes holds all of isWorthKeeping's
        // default keys.
        Prefs->Set(kPrefsVer, kPrefsVersionWritten);
        Prefs->Set(kHierarchical, pIsHierarchical);
        Prefs->Set(kShowIcon, pShowIcon);
        Prefs->Set(kShowNameExt, pShowNameExt);
        Prefs->Set(kDisplayMode, pDisplayMode);
        Prefs->Set(kRegisteredFolder, QString::fromLatin1(pRegisteredFolderAliasString.toBase64()));
        Prefs->Set(kMinimize, pIsMinimize);
        Prefs->Set(kShowHotkey, pShowHotkey);
        Prefs->Set(kHidePanel, pIsHidePanel);
        Prefs->Set(kListSize, pPanelFontSize);
        Prefs->Set(kSingleClick, pIsSingleClick);
        Prefs->Set(kSetFinderLabelColor, pIsSetFinderLabelColor);
        Prefs->Set(kExpandFolders, expanded);
        // Frames are written both as arrays and as separate numbers; on reading, the separate
        // numbers take precedence.
        Prefs->Set(kPanelSetup, frameArray(pPanelTop, pPanelLeft, pPanelWidth, pPanelHeight));
        Prefs->Set(kPanelTop, pPanelTop);
        Prefs->Set(kPanelLeft, pPanelLeft);
        Prefs->Set(kPanelWidth, pPanelWidth);
        Prefs->Set(kPanelHeight, pPanelHeight);
        Prefs->Set(kShortcatSetup,
                   frameArray(pShortcatWinTop, pShortcatWinLeft, pShortcatWinWidth, pShortcatWinHeight));
        Prefs->Set(kShortcatTop, pShortcatWinTop);
        Prefs->Set(kShortcatLeft, pShortcatWinLeft);
        Prefs->Set(kShortcatWidth, pShortcatWinWidth);
        Prefs->Set(kShortcatHeight, pShortcatWinHeight);
        Prefs->Set(kPrefsWinTop, pPrefsWinTop);
        Prefs->Set(kPrefsWinLeft, pPrefsWinLeft);
        Prefs->Save();
    } catch (...) {
        // A failed save is not reported; the next one tries again.
    }
}

} // namespace Preferences
