/*
 * Registers the global hotkeys listed in ShortcutPrefs::pScriptDic and carries out a press by its
 * id. Each item registers in its constructor and unregisters in its destructor, so filling or
 * clearing items starts or ends registrations. A key that exists twice gets a second item at id +
 * kKeypadHotkeyOffset. run maps such an id back, handles the two built-in ids, and otherwise runs
 * the script stored for the id, chosen by its extension.
 */
#include "illustrator/HotkeyNEW.h"

#include "app/App.h"
#include "common/AliasConvert.h"
#include "illustrator/AppSwichedNotification.h"
#include "illustrator/Mapping.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "panel/PanelWindow.h"
#include "platform/Hotkeys.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "prefs/Preferences.h"
#include "texttools/PasteModule.h"

namespace HotkeyNEW {

std::vector<std::unique_ptr<item>> items;

namespace {

// The port whose presses are routed to run(); the platform may be replaced (tests).
QPointer<Hotkeys> connectedPort;

void listenToPresses()
{
    Hotkeys* port = &Platform::hotkeys();
    // The port connected last is not connected again. The connection's context is the port itself,
    // so it ends with the port, and a replaced port gets a fresh connection.
    if (connectedPort == port)
        return;
    connectedPort = port;
    QObject::connect(port, &Hotkeys::pressed, port, [](qint64 id) {
        // Nothing a press does is reported, and nothing may escape into the event loop.
        try {
            run(id);
        } catch (...) {
        }
    });
}

// A script's id must stay clear of the built-ins and of the second-registration range.
bool isRegistrableId(qint64 id, const ShortcutPrefs::HotkeyEntry& entry)
{
    if (id < 0 || id >= kKeypadHotkeyOffset)
        return false;
    const bool builtinId = id == kHotkeyPastePlainText || id == kHotkeyShowHidePanel;
    // Built-in ids must carry no script alias and every other id must carry one. For example, 200
    // with an empty alias passes, 300 with an alias fails, and 450 fails the range check.
    return builtinId == entry.aliasString.isEmpty();
}

bool extensionIs(const QString& extension, std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates) {
        if (extension.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

item::item(int KeyCode, int Modifiers, bool Exclusive, qint64 hotkeyID)
    : hotkeyID(hotkeyID)
    , m_hotkeys(&Platform::hotkeys())
{
    Q_UNUSED(Exclusive);
    m_handle = m_hotkeys->registerHotkey(KeyCode, Modifiers, hotkeyID);
}

item::~item()
{
    // The QPointer reads null once the Hotkeys object is gone, and then there is nothing to
    // unregister with.
    if (m_hotkeys)
        m_hotkeys->unregisterHotkey(m_handle);
}

void activate()
{
    // Cleared first, so the old registrations end before new ones are made, and an empty table
    // leaves none at all.
    items.clear();
    if (!ShortcutPrefs::pScriptDic || ShortcutPrefs::pScriptDic->isEmpty())
        return;
    listenToPresses();
    for (auto it = ShortcutPrefs::pScriptDic->cbegin(); it != ShortcutPrefs::pScriptDic->cend(); ++it) {
        const qint64 id = it.key();
        if (!isRegistrableId(id, it.value()))
            continue;
        const QString& hotkey = it.value().hotkey;
        const std::optional<Mapping::KeyCodes> codes = Mapping::HotkeyCodes(Mapping::MapNamePart(hotkey));
        if (!codes)
            continue;
        const int mask = Mapping::ModifierMask(hotkey);
        items.push_back(std::make_unique<item>(codes->first, mask, false, id));
        // For "map_5" the codes are 87 and 23, so id 5 registers 87 and id 405 registers 23, both
        // with the same modifier mask.
        if (codes->second)
            items.push_back(std::make_unique<item>(*codes->second, mask, false, id + kKeypadHotkeyOffset));
    }
}

void deactivate()
{
    items.clear();
}

void run(qint64 id)
{
    // Undoes the keypad offset: a press on the second key of id 5 arrives as 405 and runs as 5.
    if (id >= kKeypadHotkeyOffset)
        id -= kKeypadHotkeyOffset;

    if (id == kHotkeyPastePlainText) {
        PasteModule::RunPaste();
        return;
    }
    if (id == kHotkeyShowHidePanel) {
        if (Preferences::pIsHidePanel) {
            ShowPanelWindow();
        } else if (PanelWindow* panel = PanelWindow::instance()) {
            // Closing marks the panel hidden, so the next press shows it again.
            panel->close();
        }
        return;
    }

    if (!ShortcutPrefs::pScriptDic)
        return;
    const auto found = ShortcutPrefs::pScriptDic->constFind(id);
    if (found == ShortcutPrefs::pScriptDic->cend())
        return;
    const FolderItem file = AliasConvert::toFolderitem(found.value().aliasString);
    if (file.isNull() || !file.Exists())
        return;

    // The text after the last dot, compared case-insensitively below.
    const QString extension = file.Name().section(QLatin1Char('.'), -1);
    forIllustrator::ScriptRunningScope running;
    if (extensionIs(extension, { "js", "jsx", "jsxbin" })) {
        forIllustrator::doJavascript(file);
    } else if (extensionIs(extension, { "applescript" })) {
        forIllustrator::doAppleScript(file);
    } else if (extensionIs(extension, { "scpt", "scptd", "app" })) {
        const QString kind = forIllustrator::getKindAS(file);
        // Compiled scripts and applets run as the kind getKindAS reports; a kind other than AS or
        // JXA runs nothing.
        if (kind == QLatin1String("AS"))
            forIllustrator::doAppleScript(file);
        else if (kind == QLatin1String("JXA"))
            forIllustrator::doJXA(file);
    }
}

void ShowPanelWindow()
{
    Preferences::pIsHidePanel = false;
    const RunningApp front = Platform::workspace().frontApplication();
    if (forIllustrator::isIllustratorBundleId(front.bundleId)) {
        AppSwichedNotification::MakePanelWindow(FolderItem(front.bundlePath));
        // The bundle is the folder three levels above the executable (….app/Contents/MacOS/x).
        const FolderItem bundle = FolderItem(front.executablePath).Parent().Parent().Parent();
        if (PanelWindow* panel = PanelWindow::instance()) {
            panel->setScriptAI(bundle);
            // The QPointer turns null if the panel is deleted during either resize, and the
            // remaining steps are then skipped.
            QPointer<PanelWindow> alive(panel);
            // A one-point round trip runs the panel's resize handling at the unchanged width.
            panel->resize(panel->width() - 1, panel->height());
            if (alive)
                alive->resize(alive->width() + 1, alive->height());
            if (alive)
                alive->show();
        }
    } else {
        // The hide flag was already cleared above, so runAppSwiched shows the panel when it next
        // handles a switch to Illustrator.
        forIllustrator::activateAiApp(App::instance().curentAppNativePath);
    }
    App::instance().setDockMenu();
}

} // namespace HotkeyNEW
