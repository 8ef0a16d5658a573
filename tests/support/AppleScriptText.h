#pragma once

#include <QString>

namespace kelbotest {

// AppleScript's quoting of a text literal.
inline QString quoted(QString text)
{
    return '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

// A command sent to an application inside a try block, as Kelbo's scripts send theirs.
inline QString tell(const QString& application, const QString& command)
{
    return "tell application " + quoted(application) + "\n\ttry\n\t\t" + command + "\n\tend try\nend tell";
}

} // namespace kelbotest
