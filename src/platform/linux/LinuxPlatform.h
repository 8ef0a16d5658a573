#pragma once

namespace LinuxPlatform {

// Installs this build's implementation of every port.
void install();

// Starts reading the font configuration on another thread. Call first thing in main: the first window needs
// the fonts, and reading them is the largest part of the start-up.
void prepareFonts();

} // namespace LinuxPlatform
