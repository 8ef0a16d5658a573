#pragma once

namespace LinuxPlatform {

// Installs this build's implementation of every port, first raising the soft limit on open descriptors to
// the hard one: peers of the stand-in desktop, pipes to child processes and the display connection all
// take descriptors, and the usual soft limit of 1,024 is far below what the system allows.
void install();
// The ports a window in a helper process of the bundle needs: its folders and the appearance. Nothing that
// reaches other applications, grabs keys or answers the desktop's quit.
void installWindowPorts();
void raiseDescriptorLimit();

} // namespace LinuxPlatform
