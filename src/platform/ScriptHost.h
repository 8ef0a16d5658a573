#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// What running a script gave back.
struct ScriptResult {
    bool ok = false; // false: the run failed (the error dictionary of the system)
    QString error; // the failure's message when !ok
    QVariant value; // the script's result; invalid when it returned nothing

    // The result as a Boolean, as an Apple event descriptor's booleanValue: false for no result.
    bool booleanValue() const { return ok && value.isValid() && value.toBool(); }
};

// A script compiled in memory. It lives for one use by its caller.
class CompiledScript
{
public:
    virtual ~CompiledScript() = default;

    // Replaces the value of the script's top-level property of that name with the text, before the
    // run. False when the script has no such property, or when the run cannot carry that text to the
    // application (see ScriptHost::maxPropertyTextBytes); the property keeps its value then.
    virtual bool setProperty(const QString& name, const QString& text) = 0;
    // Runs the script to its end; blocks the calling (main) thread meanwhile.
    virtual ScriptResult execute() = 0;
};

// AppleScript and the system's script tools. Callers rely on: compile answers null for a source that
// does not compile and runs nothing then; every run blocks until the script has finished.
class ScriptHost
{
public:
    virtual ~ScriptHost() = default;

    // Compiles an AppleScript source; null when it does not compile.
    virtual std::unique_ptr<CompiledScript> compile(const QString& source) = 0;

    // The most bytes a text set as a property can take in UTF-8; -1 when there is no such bound. A text
    // at or under it may still be refused, for what its transport adds to it.
    virtual qint64 maxPropertyTextBytes() const { return -1; }

    // Runs a compiled AppleScript file with the parameters handed to its run handler and answers its
    // result as text (empty when the file could not be run).
    virtual QString runCompiledScriptFile(const QString& path, const QStringList& parameters) = 0;

    // Runs `osascript -l JavaScript <path>` to its end; its output and status are not read.
    virtual void runJavaScriptForAutomation(const QString& path) = 0;
};
