#pragma once

#include <memory>

class Workspace;
class ScriptHost;
class Hotkeys;
class KeyboardInput;
class AliasRecords;
class FinderInfo;
class Appearance;
class Desktop;

// One instance of each port. main() installs this build's set; tests install fakes.
// Every accessor asserts that its port was installed.
namespace Platform {

Workspace& workspace();
ScriptHost& scriptHost();
Hotkeys& hotkeys();
KeyboardInput& keyboardInput();
AliasRecords& aliasRecords();
FinderInfo& finderInfo();
Appearance& appearance();
Desktop& desktop();

// Installing replaces (and destroys) the previous instance of that port.
void install(std::unique_ptr<Workspace> port);
void install(std::unique_ptr<ScriptHost> port);
void install(std::unique_ptr<Hotkeys> port);
void install(std::unique_ptr<KeyboardInput> port);
void install(std::unique_ptr<AliasRecords> port);
void install(std::unique_ptr<FinderInfo> port);
void install(std::unique_ptr<Appearance> port);
void install(std::unique_ptr<Desktop> port);

// Destroys every installed port (tests, shutdown).
void reset();

} // namespace Platform
