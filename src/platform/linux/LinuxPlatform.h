#pragma once

namespace LinuxPlatform {

// Installs this build's implementation of every port.
void install();

} // namespace LinuxPlatform
