#pragma once

#include <QString>

namespace kelbotest {

// Points HOME, the XDG folders and the stand-in workspace socket at a private folder.
void prepareEnvironment(const QString& home);

// The socket name of the stand-in workspace for this test process.
QString workspaceSocketName();

} // namespace kelbotest
