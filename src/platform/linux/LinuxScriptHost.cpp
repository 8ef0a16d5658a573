#include "platform/linux/LinuxScriptHost.h"

#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/StandinAppleScript.h"
#include "platform/linux/StandinDesktop.h"
#include "platform/linux/StandinProtocol.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>

namespace {

// Waits for the program without a time limit, unless a quit is asked for: then the program is left
// running (a QProcess destroyed would kill it) and false comes back.
bool waitUnlessQuit(std::unique_ptr<QProcess>& p)
{
    constexpr int kQuitCheckMs = 100;
    while (!p->waitForFinished(kQuitCheckMs)) {
        if (p->state() == QProcess::NotRunning)
            return true;
        if (QuitRequest::requested()) {
            // Never destroyed, and so never ends the program: Kelbo is about to quit.
            static auto* leftRunning = new QList<QProcess*>;
            *leftRunning << p.release();
            return false;
        }
    }
    return true;
}

class StandinCompiledScript : public CompiledScript
{
public:
    StandinCompiledScript(StandinAppleScript::Script script, std::shared_ptr<StandinDesktop> desktop)
        : m_script(std::move(script))
        , m_desktop(std::move(desktop))
    {
    }

    bool setProperty(const QString& name, const QString& text) override
    {
        if (m_script.propertyName.isEmpty() || m_script.propertyName.compare(name, Qt::CaseInsensitive) != 0)
            return false;
        // Refused before the request is built: a request over the cap would be built in full, at several
        // times the text's size, only to be dropped.
        if (requestBytesAround() + StandinProtocol::jsonTextBytes(text) > StandinProtocol::kMaxRequestBytes)
            return false;
        m_script.propertyValue = text;
        return true;
    }

    ScriptResult execute() override
    {
        using Kind = StandinAppleScript::Script::Kind;
        if (!m_desktop->hasApplicationAt(m_script.application))
            return { false, QStringLiteral("Can't get application \"%1\".").arg(m_script.application), {} };
        StandinDesktop::Reply reply;
        switch (m_script.kind) {
        case Kind::Activate:
            reply = m_desktop->request(m_script.application, "activate");
            break;
        case Kind::DoJavaScriptFile:
            reply
                = m_desktop->request(m_script.application, "doJavaScriptFile", { { "path", m_script.file } });
            break;
        case Kind::HasTextSelection:
            reply = m_desktop->request(m_script.application, "documentHasTextSelection");
            // The script answers false for anything but a text selection; a failure is caught by its try.
            return { true, {}, QVariant(reply.ok && reply.result.toBool()) };
        case Kind::DoJavaScript:
            reply = m_desktop->request(m_script.application, "doJavaScript",
                                       { { "source", m_script.javascript },
                                         { "arguments", QJsonArray { m_script.propertyValue } } });
            break;
        }
        // Every form wraps its command in try: a failed command ends the script without a result.
        return { true, {}, reply.ok ? reply.result.toVariant() : QVariant() };
    }

private:
    // The request that carries the property, less the text: the longest id it may have included.
    qint64 requestBytesAround() const
    {
        const QJsonObject values { { "type", "request" },
                                   { "id", double(Q_INT64_C(1) << 53) },
                                   { "op", "doJavaScript" },
                                   { "source", m_script.javascript },
                                   { "arguments", QJsonArray { QString() } } };
        return StandinProtocol::encode(values).size() - 1;
    }

    StandinAppleScript::Script m_script;
    std::shared_ptr<StandinDesktop> m_desktop;
};

} // namespace

LinuxScriptHost::LinuxScriptHost(std::shared_ptr<StandinDesktop> desktop)
    : m_desktop(std::move(desktop))
{
}

qint64 LinuxScriptHost::maxPropertyTextBytes() const
{
    return StandinProtocol::kMaxRequestBytes;
}

std::unique_ptr<CompiledScript> LinuxScriptHost::compile(const QString& source)
{
    auto script = StandinAppleScript::compile(source);
    if (!script)
        return nullptr;
    return std::make_unique<StandinCompiledScript>(std::move(*script), m_desktop);
}

QString LinuxScriptHost::runCompiledScriptFile(const QString& path, const QStringList& parameters)
{
    // On Linux a "compiled script" that Kelbo ships (runAppleScript.scpt) is a program.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return {};
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(info.absoluteFilePath(), parameters);
    if (!p->waitForStarted() || !waitUnlessQuit(p))
        return {};
    QString out = QString::fromUtf8(p->readAllStandardOutput());
    if (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

void LinuxScriptHost::runJavaScriptForAutomation(const QString& path)
{
    // The path travels as one argument; no shell ever sees it. Absolute, it cannot begin with a dash
    // that osascript would take for an option.
    const QString file = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QStringLiteral("osascript"), { QStringLiteral("-l"), QStringLiteral("JavaScript"), file });
    if (p->waitForStarted())
        waitUnlessQuit(p);
}
