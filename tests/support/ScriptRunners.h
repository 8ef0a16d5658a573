#pragma once

// The three ways Kelbo runs a script file, for tests that must hold for each.

#include "illustrator/forIllustrator.h"

namespace kelbotest {

struct ScriptRunner {
    const char* name;
    void (*run)(const FolderItem&);
};

inline const ScriptRunner kScriptRunners[] = { { "doJavascript", forIllustrator::doJavascript },
                                               { "doAppleScript", forIllustrator::doAppleScript },
                                               { "doJXA", forIllustrator::doJXA } };

} // namespace kelbotest
