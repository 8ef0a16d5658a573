#pragma once

// Compiling and executing AppleScript text in memory, and running compiled script files.
class ScriptHost
{
public:
    virtual ~ScriptHost() = default;
};
