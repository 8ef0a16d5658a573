/*
 * Installs a newly made fake for each of eight ports, so a test starts with empty records of
 * calls.
 */
#include "support/FakePlatform.h"

#include "support/FakeAliasRecords.h"
#include "support/FakeAppearance.h"
#include "support/FakeDesktop.h"
#include "support/FakeFinderInfo.h"
#include "support/FakeHotkeys.h"
#include "support/FakeKeyboardInput.h"
#include "support/FakeScriptHost.h"
#include "support/FakeWorkspace.h"

namespace kelbotest {

void installFakePlatform()
{
    // Each fake is handed over as a unique_ptr, so Platform owns it and the test reaches it
    // through the port.
    Platform::install(std::make_unique<FakeWorkspace>());
    Platform::install(std::make_unique<FakeScriptHost>());
    Platform::install(std::make_unique<FakeHotkeys>());
    Platform::install(std::make_unique<FakeKeyboardInput>());
    Platform::install(std::make_unique<FakeAliasRecords>());
    Platform::install(std::make_unique<FakeFinderInfo>());
    Platform::install(std::make_unique<FakeAppearance>());
    Platform::install(std::make_unique<FakeDesktop>());
}

} // namespace kelbotest
