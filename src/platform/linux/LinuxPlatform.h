#pragma once

namespace LinuxPlatform {

// Installs this build's implementation of every port, first raising the soft limit on open descriptors to
// the hard one: peers of the stand-in desktop, pipes to child processes and the display connection all
// take descriptors, and the usual soft limit of 1,024 is far below what the system allows.
void install();
void raiseDescriptorLimit();

// Starts reading the font configuration on another thread. Call first thing in main: the first window needs
// the fonts, and reading them is the largest part of the start-up.
void prepareFonts();

} // namespace LinuxPlatform
