/*
 * Provides fakes for the workspace, script host, hotkey and keyboard ports. Each fake records
 * every call in public fields and answers from public fields that a test sets beforehand. The
 * script host hands out Script objects, and each Script gathers its source and properties until
 * execute appends them to the host's executions. The hotkey fake keeps live registrations keyed by
 * handle, and press emits pressed as the system would. The keyboard fake only lets a test choose
 * the JIS layout.
 */
#pragma once

#include "platform/Hotkeys.h"
#include "platform/KeyboardInput.h"
#include "platform/Platform.h"
#include "platform/ScriptHost.h"
#include "platform/Workspace.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>

// Ports that record what the Illustrator link asks of them.
namespace linktest {

class RecordingWorkspace : public Workspace
{
    Q_OBJECT
public:
    // A path counts as a package only if the test put it in packages. Revealing a path always
    // reports success.
    bool isPackage(const QString& path) const override { return packages.contains(path); }
    bool revealInFileManager(const QString&) override { return true; }
    QList<RunningApp> runningApplications() const override { return apps; }
    RunningApp frontApplication() const override { return front; }
    // Every request is logged, even one for an unknown bundle id. The answer is true only when
    // addApp has added an app with that id.
    bool sendActivationEvent(const QString& bundleId) override
    {
        activationEvents << bundleId;
        for (const RunningApp& app : apps) {
            if (app.bundleId == bundleId)
                return true;
        }
        return false;
    }

    // The pid is the number of apps before this one plus 100, so the first app gets 100 and the
    // second 101.
    RunningApp addApp(const QString& bundleId, const QString& bundlePath)
    {
        RunningApp app;
        app.bundleId = bundleId;
        app.bundlePath = bundlePath;
        app.executablePath = bundlePath + QStringLiteral("/Contents/MacOS/Adobe Illustrator");
        app.pid = apps.size() + 100;
        apps << app;
        return app;
    }

    QList<RunningApp> apps;
    RunningApp front;
    QSet<QString> packages;
    QStringList activationEvents;
};

class RecordingScriptHost : public ScriptHost
{
public:
    struct Execution {
        QString source;
        QMap<QString, QString> properties;
        bool scriptRunning = false; // the link's running flag while the script ran
    };

    class Script : public CompiledScript
    {
    public:
        // Holds a reference to its host, so it must not outlive the host. Properties collect in
        // its own Execution until execute copies them out.
        Script(RecordingScriptHost& host, const QString& source)
            : m_host(host)
        {
            m_run.source = source;
        }
        // With setPropertyWorks false, a property is refused and not recorded, so a test can make
        // setting properties fail.
        bool setProperty(const QString& name, const QString& text) override
        {
            if (!m_host.setPropertyWorks)
                return false;
            m_run.properties.insert(name, text);
            return true;
        }
        // The flag is read before onExecute runs, so anything the callback changes does not alter
        // this record. The Execution is appended by value, so properties set after this call are
        // not in it.
        ScriptResult execute() override
        {
            m_run.scriptRunning = m_host.runningFlag && *m_host.runningFlag;
            m_host.executions << m_run;
            if (m_host.onExecute)
                m_host.onExecute();
            return m_host.result;
        }

    private:
        RecordingScriptHost& m_host;
        Execution m_run;
    };

    // The source is recorded even when compiles is false and the answer is nullptr.
    std::unique_ptr<CompiledScript> compile(const QString& source) override
    {
        compiled << source;
        if (!compiles)
            return nullptr;
        return std::make_unique<Script>(*this, source);
    }
    // Each entry is the runner path followed by the parameters. The flag snapshot goes to
    // fileRunScriptRunning at the same index.
    QString runCompiledScriptFile(const QString& path, const QStringList& parameters) override
    {
        fileRuns << (QStringList { path } + parameters);
        fileRunScriptRunning << (runningFlag && *runningFlag);
        if (onExecute)
            onExecute();
        return fileAnswer;
    }
    // Only the path is recorded. onExecute still runs, as it does for the other two kinds of run.
    void runJavaScriptForAutomation(const QString& path) override
    {
        jxaRuns << path;
        if (onExecute)
            onExecute();
    }

    QStringList compiled;
    QList<Execution> executions;
    QList<QStringList> fileRuns; // runner path, then the parameters
    QList<bool> fileRunScriptRunning;
    QStringList jxaRuns;
    bool compiles = true;
    bool setPropertyWorks = true;
    ScriptResult result;
    QString fileAnswer;
    // While this is null, every recorded run reports the flag as false.
    const bool* runningFlag = nullptr;
    std::function<void()> onExecute;
};

class RecordingHotkeys : public Hotkeys
{
    Q_OBJECT
public:
    struct Registration {
        int keyCode;
        int modifiers;
        qint64 id;
        bool operator==(const Registration&) const = default;
    };

    // Handles start at 1 and only go up, so a handle is never reused after unregisterHotkey.
    int registerHotkey(int keyCode, int modifiers, qint64 id) override
    {
        live.insert(next, { keyCode, modifiers, id });
        return next++;
    }
    // QMap::remove does nothing for an unknown handle, so removing the same handle twice is
    // harmless.
    void unregisterHotkey(int handle) override { live.remove(handle); }

    // The values come out in handle order, because QMap is sorted by its key.
    QList<Registration> registrations() const { return live.values(); }
    // Emits pressed with the given id, as the platform would for a registered hotkey.
    void press(qint64 id) { emit pressed(id); }

    QMap<int, Registration> live;
    int next = 1;
};

class RecordingKeyboard : public KeyboardInput
{
public:
    // Every key event maps to key code -1 and to no modifier flags. Only the JIS answer can be
    // set, through jis.
    int macKeyCode(const QKeyEvent&) const override { return -1; }
    quint64 macModifierFlags(const QKeyEvent&) const override { return 0; }
    bool isJISKeyboard() const override { return jis; }
    bool isCommandKeyDown() const override { return false; }

    bool jis = false;
};

} // namespace linktest
