#pragma once

namespace LinuxPlatform {

// What a start finds in the user's session.
enum class SessionClaim {
    Ours, // no other Kelbo runs there: this one goes on
    AskedTheRunningOne, // another runs and was asked to come forward; this one ends
    RunningOneSilent, // another runs but could not be reached; this one ends
};

// Called before anything else is set up, the application object included: when another Kelbo of this user
// runs in this session, asks it to come forward, as opening a running application does on a Mac, and says so
// in one line on standard error; nothing of the other's (its settings, its desktop's socket, its keys, its
// tray icon) is touched. Otherwise this process becomes the session's Kelbo; install() has it come forward
// when a later start asks.
SessionClaim claimSession();

// Installs this build's implementation of every port, first raising the soft limit on open descriptors to
// the hard one: peers of the stand-in desktop, pipes to child processes and the display connection all
// take descriptors, and the usual soft limit of 1,024 is far below what the system allows.
void install();
// The ports a window in a helper process of the bundle needs: its folders and the appearance. Nothing that
// reaches other applications, grabs keys or answers the desktop's quit.
void installWindowPorts();
void raiseDescriptorLimit();

} // namespace LinuxPlatform
