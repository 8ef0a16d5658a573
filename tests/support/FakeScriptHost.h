#pragma once

#include "platform/ScriptHost.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

namespace kelbotest {

// Records every source compiled, every property set and every run; answers are scriptable.
class FakeScriptHost : public ScriptHost
{
public:
    struct Execution {
        QString source;
        QHash<QString, QString> properties; // as set before the run
    };
    struct FileRun {
        QString path;
        QStringList parameters;
    };

    std::unique_ptr<CompiledScript> compile(const QString& source) override
    {
        compiled << source;
        if (compiles && !compiles(source))
            return nullptr;
        return std::make_unique<Script>(this, source);
    }
    QString runCompiledScriptFile(const QString& path, const QStringList& parameters) override
    {
        fileRuns << FileRun { path, parameters };
        return fileRunAnswer;
    }
    void runJavaScriptForAutomation(const QString& path) override { jxaRuns << path; }

    // Scripting: which sources compile (all when empty), what a run gives back.
    std::function<bool(const QString& source)> compiles;
    std::function<ScriptResult(const QString& source)> result; // default: ok, no value
    QString fileRunAnswer;

    QStringList compiled; // every source handed to compile, compiled or not
    QList<Execution> executions; // every run of a compiled script
    QList<FileRun> fileRuns; // runs of compiled script files
    QStringList jxaRuns; // paths run with osascript -l JavaScript

private:
    class Script : public CompiledScript
    {
    public:
        Script(FakeScriptHost* host, QString source)
            : m_host(host)
            , m_source(std::move(source))
        {
        }
        bool setProperty(const QString& name, const QString& text) override
        {
            m_properties.insert(name, text);
            return true;
        }
        ScriptResult execute() override
        {
            m_host->executions << Execution { m_source, m_properties };
            return m_host->result ? m_host->result(m_source) : ScriptResult { true, {}, {} };
        }

    private:
        FakeScriptHost* m_host;
        QString m_source;
        QHash<QString, QString> m_properties;
    };
};

} // namespace kelbotest
