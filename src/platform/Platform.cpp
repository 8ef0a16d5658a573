/*
 * Keeps one process-wide instance of each platform port. Each install() takes ownership and
 * destroys the instance it replaces; each accessor returns a reference and ends the process
 * through qFatal when its port is missing; reset() destroys them all. Ports must be installed
 * before first use, and a reference stays valid only until its port is replaced or reset.
 */
#include "platform/Platform.h"

#include "platform/AliasRecords.h"
#include "platform/Appearance.h"
#include "platform/Desktop.h"
#include "platform/FinderInfo.h"
#include "platform/Hotkeys.h"
#include "platform/KeyboardInput.h"
#include "platform/ScriptHost.h"
#include "platform/Workspace.h"

#include <QtGlobal>

namespace Platform {

namespace {
// Static unique_ptrs, so any port still installed is destroyed at program exit, in reverse order
// of these declarations.
std::unique_ptr<Workspace> g_workspace;
std::unique_ptr<ScriptHost> g_scriptHost;
std::unique_ptr<Hotkeys> g_hotkeys;
std::unique_ptr<KeyboardInput> g_keyboardInput;
std::unique_ptr<AliasRecords> g_aliasRecords;
std::unique_ptr<FinderInfo> g_finderInfo;
std::unique_ptr<Appearance> g_appearance;
std::unique_ptr<Desktop> g_desktop;

// qFatal does not return, so callers never receive a reference through a null pointer.
template <typename T> T& need(const std::unique_ptr<T>& p, const char* name)
{
    if (!p)
        qFatal("Platform port not installed: %s", name);
    return *p;
}
} // namespace

Workspace& workspace() { return need(g_workspace, "Workspace"); }
ScriptHost& scriptHost() { return need(g_scriptHost, "ScriptHost"); }
Hotkeys& hotkeys() { return need(g_hotkeys, "Hotkeys"); }
KeyboardInput& keyboardInput() { return need(g_keyboardInput, "KeyboardInput"); }
AliasRecords& aliasRecords() { return need(g_aliasRecords, "AliasRecords"); }
FinderInfo& finderInfo() { return need(g_finderInfo, "FinderInfo"); }
Appearance& appearance() { return need(g_appearance, "Appearance"); }
Desktop& desktop() { return need(g_desktop, "Desktop"); }

// Installing an empty pointer leaves the port uninstalled, and its accessor then fails.
void install(std::unique_ptr<Workspace> port) { g_workspace = std::move(port); }
void install(std::unique_ptr<ScriptHost> port) { g_scriptHost = std::move(port); }
void install(std::unique_ptr<Hotkeys> port) { g_hotkeys = std::move(port); }
void install(std::unique_ptr<KeyboardInput> port) { g_keyboardInput = std::move(port); }
void install(std::unique_ptr<AliasRecords> port) { g_aliasRecords = std::move(port); }
void install(std::unique_ptr<FinderInfo> port) { g_finderInfo = std::move(port); }
void install(std::unique_ptr<Appearance> port) { g_appearance = std::move(port); }
void install(std::unique_ptr<Desktop> port) { g_desktop = std::move(port); }

void reset()
{
    // Destroys Hotkeys, ScriptHost and Workspace first, then the rest; accessors fail until ports
    // are installed again.
    g_hotkeys.reset();
    g_scriptHost.reset();
    g_workspace.reset();
    g_keyboardInput.reset();
    g_aliasRecords.reset();
    g_finderInfo.reset();
    g_appearance.reset();
    g_desktop.reset();
}

} // namespace Platform
