/*
 * Runs a window with an editable document and a log pane, connects over a local socket to the
 * desktop named by StandinProtocol, and answers its requests. Once connected it announces itself
 * with a hello message and, if already active, an activated message. It then replies to each
 * request, keyed by the request's id, by activating, running a script file or source in a fresh
 * QJSEngine, or reporting whether the document has had a text selection. Line commands on standard
 * input drive activation, selection, hot keys and quitting. Visible notes go to the log pane and
 * JSON events to the log file. start() must follow construction.
 */
#include "StandinIllustrator.h"

#include "TextRange.h"
#include "common/StandinLog.h"
#include "platform/linux/StandinProtocol.h"
#include "texttools/PasteGuarded.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <unistd.h>

namespace {

// ExtendScript's preprocessor lines (#target, #include…) mean nothing to a plain JavaScript engine.
QString withoutDirectives(QString source)
{
    // Matching lines are emptied rather than removed, so line numbers in the engine's error
    // messages still match the file.
    QStringList lines = source.split(u'\n');
    for (QString& l : lines)
        if (l.trimmed().startsWith(u'#'))
            l.clear();
    return lines.join(u'\n');
}

// alert() of the scripts.
class Alerts : public QObject
{
    Q_OBJECT
public:
    // The sink receives each alert's text. The object is parented to the engine, so it goes when
    // the engine does.
    explicit Alerts(std::function<void(const QString&)> sink, QObject* parent)
        : QObject(parent)
        , m_sink(std::move(sink))
    {
    }
    // Any value is turned into text, so alert(3) reports "3".
    Q_INVOKABLE void alert(const QJSValue& v) { m_sink(v.toString()); }

private:
    std::function<void(const QString&)> m_sink;
};

} // namespace

StandinIllustrator::StandinIllustrator(const QString& bundlePath, const QString& bundleId,
                                       const QString& logPath)
    : m_bundlePath(QDir::cleanPath(QFileInfo(bundlePath).absoluteFilePath()))
    , m_bundleId(bundleId)
    , m_logPath(logPath)
{
    // The title uses the bundle's base name: "/a/App Name.app" gives "App Name".
    const QString name = QFileInfo(m_bundlePath).completeBaseName();
    setWindowTitle(name + " (stand-in)");
    m_document = new PasteGuarded<QPlainTextEdit>(this);
    m_document->setObjectName("document");
    m_document->setPlainText("Untitled-1\nType or select text here; Kelbo pastes at the selection.");
    m_log = new PasteGuarded<QPlainTextEdit>(this);
    m_log->setObjectName("log");
    m_log->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(name + " — " + m_bundleId, this));
    layout->addWidget(m_document, 2);
    layout->addWidget(m_log, 1);
    resize(520, 420);

    // Only cursor moves while the document has focus count as a user selection. The flag is set
    // here but never cleared, except by the "select none" command.
    connect(m_document, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (m_document->hasFocus())
            m_hasTextSelection = true;
    });
    // reportActive ignores repeats, so repeated state changes send one message.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { reportActive(s == Qt::ApplicationActive); });
    connect(&m_socket, &QLocalSocket::connected, this, [this] {
        // Nothing of what an earlier connection left unfinished.
        m_reader = StandinProtocol::LineReader(StandinProtocol::kMaxRequestBytes);
        logLine("joined the workspace");
        // Seen from outside: what this copy sends from now on reaches the desktop, in order.
        logEvent({ { "event", "joined" } });
        // The executable path follows the bundle layout, for example
        // "/a/App.app/Contents/MacOS/App". The pid goes as a double because JSON numbers are
        // doubles.
        send({ { "type", "hello" },
               { "bundleId", m_bundleId },
               { "bundlePath", m_bundlePath },
               { "executablePath",
                 m_bundlePath + "/Contents/MacOS/" + QFileInfo(m_bundlePath).completeBaseName() },
               { "pid", double(QApplication::applicationPid()) } });
        // Activations reported before the connection existed were dropped by send, so the current
        // state is repeated here.
        if (m_active)
            send({ { "type", "activated" } });
    });
    connect(&m_socket, &QLocalSocket::readyRead, this, &StandinIllustrator::onSocketData);
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] {
        logLine("left the workspace");
        // Retries 300 ms later.
        m_retry.start();
    });
    // Not only from the unconnected state: a missing server is reported while the socket still says it is
    // connecting.
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this] { m_retry.start(); });
    // Kelbo may start after us, or restart: keep knocking.
    m_retry.setInterval(300);
    // Single-shot, so an error and a disconnect arriving together just restart the timer and lead
    // to one attempt.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &StandinIllustrator::connectToDesktop);
}

StandinIllustrator::~StandinIllustrator()
{
    // The socket closes as it goes, after the retry timer has gone: nothing of this window may hear it.
    m_socket.disconnect(this);
}

// Standard input is watched only from here on, so commands are read only after the window is
// shown.
void StandinIllustrator::start()
{
    show();
    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, &StandinIllustrator::onStdin);
    connectToDesktop();
}

void StandinIllustrator::connectToDesktop()
{
    // A stray retry while connected leaves the live connection alone. abort() clears a
    // half-finished attempt before a new one.
    if (m_socket.state() == QLocalSocket::ConnectedState)
        return;
    m_socket.abort();
    QString refusal;
    const QString name = StandinProtocol::socketName(&refusal);
    // An empty name means the desktop cannot be joined yet; the refusal is printed only when its
    // text changes, and knocking goes on.
    if (name.isEmpty()) {
        // Said once; the folder may be mended while we keep knocking.
        if (refusal != m_refusal)
            qWarning("illustrator-standin: not joining the desktop, %s", qPrintable(refusal));
        m_refusal = refusal;
        m_retry.start();
        return;
    }
    m_refusal.clear();
    m_socket.connectToServer(name);
}

void StandinIllustrator::send(const QJsonObject& message)
{
    // Messages sent while unconnected are dropped, not queued.
    if (m_socket.state() != QLocalSocket::ConnectedState)
        return;
    m_socket.write(StandinProtocol::encode(message));
    m_socket.flush();
}

void StandinIllustrator::reportActive(bool active)
{
    // Only changes are logged and sent, so the desktop never gets two activated messages in a row.
    if (active == m_active)
        return;
    m_active = active;
    logLine(active ? "activated" : "deactivated");
    send({ { "type", active ? "activated" : "deactivated" } });
}

void StandinIllustrator::activate()
{
    // showNormal restores a minimized window before it is raised.
    showNormal();
    raise();
    activateWindow();
    reportActive(true);
}

void StandinIllustrator::onSocketData()
{
    // Messages whose type is not "request" are ignored. When feed reports false, the connection is
    // dropped and rebuilt, and the reader is replaced on the next connect.
    const bool whole = m_reader.feed(m_socket.readAll(), [this](const QJsonObject& m) {
        if (m.value("type").toString() == "request")
            onRequest(m);
    });
    if (!whole) {
        logLine("a request longer than the limit: leaving the workspace");
        m_socket.abort();
        m_retry.start();
    }
}

void StandinIllustrator::onRequest(const QJsonObject& request)
{
    const QString op = request.value("op").toString();
    // The log entry keeps the op and only path, source and arguments; the id and any other fields
    // are left out.
    QJsonObject entry { { "op", op } };
    for (const char* key : { "path", "source", "arguments" })
        if (request.contains(key))
            entry[key] = request.value(key);
    logEvent(entry);
    logLine("request: " + op
            + (request.contains("path") ? " " + request.value("path").toString() : QString()));

    QJsonObject reply;
    if (op == "activate") {
        activate();
        reply = { { "ok", true } };
    } else if (op == "doJavaScriptFile") {
        reply = doJavaScriptFile(request.value("path").toString());
    } else if (op == "documentHasTextSelection") {
        reply = { { "ok", true }, { "result", m_hasTextSelection } };
    } else if (op == "doJavaScript") {
        reply = doJavaScript(request.value("source").toString(), request.value("arguments").toArray());
    } else {
        reply = { { "ok", false }, { "error", "unknown request " + op } };
    }
    // Every request, unknown ops included, gets one reply carrying type "reply" and the request's
    // own id.
    reply["type"] = "reply";
    reply["id"] = request.value("id");
    send(reply);
}

QJsonObject StandinIllustrator::doJavaScriptFile(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    QFile f(path);
    // The file must open first, so a missing file is an error even when it would not be run.
    if (!f.open(QIODevice::ReadOnly))
        return { { "ok", false }, { "error", "cannot open " + path } };
    // Files with other extensions are reported as done without being run.
    if (ext != "js" && ext != "jsx") {
        logLine("not run (binary script): " + path);
        return { { "ok", true } };
    }
    return runJs(withoutDirectives(QString::fromUtf8(f.readAll())), nullptr, path);
}

QJsonObject StandinIllustrator::doJavaScript(const QString& source, const QJsonArray& arguments)
{
    const QJsonObject reply = runJs(source, &arguments, "do javascript");
    // The document is logged after the script, so the log shows the text and selection the script
    // left.
    logDocument();
    return reply;
}

void StandinIllustrator::logDocument()
{
    logEvent({ { "event", "document" },
               { "text", m_document->toPlainText() },
               { "selectionStart", m_document->textCursor().selectionStart() },
               { "selectionEnd", m_document->textCursor().selectionEnd() } });
}

QJsonObject StandinIllustrator::runJs(const QString& source, const QJsonArray* arguments,
                                      const QString& fileName)
{
    // A new engine per call keeps no globals between scripts. Each script sees alert and
    // app.selection, and arguments only when given, so file scripts have none.
    QJSEngine engine;
    auto* alerts = new Alerts(
        [this](const QString& text) {
            logLine("alert: " + text);
            logEvent({ { "event", "alert" }, { "text", text } });
        },
        &engine);
    QJSValue global = engine.globalObject();
    global.setProperty("alert", engine.newQObject(alerts).property("alert"));
    QJSValue app = engine.newObject();
    app.setProperty("selection", engine.newQObject(new TextRange(m_document, &engine)));
    global.setProperty("app", app);
    if (arguments) {
        QJSValue list = engine.newArray(uint(arguments->size()));
        for (qsizetype i = 0; i < arguments->size(); ++i)
            list.setProperty(quint32(i), engine.toScriptValue(arguments->at(i).toVariant()));
        global.setProperty("arguments", list);
    }
    const QJSValue result = engine.evaluate(source, fileName);
    // A thrown error becomes ok false with its text. Otherwise undefined becomes a null result and
    // any other value its text.
    if (result.isError()) {
        logLine("error: " + result.toString());
        return { { "ok", false }, { "error", result.toString() } };
    }
    return { { "ok", true },
             { "result", result.isUndefined() ? QJsonValue() : QJsonValue(result.toString()) } };
}

void StandinIllustrator::onStdin()
{
    char chunk[4096];
    // A read may end mid-line; the partial line waits in m_stdinBuffer for its newline.
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
        m_stdin->setEnabled(false); // end of input: keep running, as a desktop application does
        return;
    }
    m_stdinBuffer.append(chunk, n);
    qsizetype nl;
    while ((nl = m_stdinBuffer.indexOf('\n')) >= 0) {
        // trimmed() also drops a trailing "\r".
        const QString line = QString::fromUtf8(m_stdinBuffer.left(nl)).trimmed();
        m_stdinBuffer.remove(0, nl + 1);
        command(line);
    }
}

void StandinIllustrator::command(const QString& line)
{
    // Empty parts are skipped, so extra spaces between words do not shift the arguments.
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    if (verb == "activate") {
        activate();
    } else if (verb == "deactivate") {
        reportActive(false);
    } else if (verb == "select" && words.value(1) == "none") {
        m_hasTextSelection = false;
    } else if (verb == "select" && words.size() == 3) {
        // The document's extra position after the last block is excluded. On a 20-character text,
        // "select 5 100" selects 5–20; a negative length leaves an empty selection, though the
        // flag is still set.
        const int max = m_document->document()->characterCount() - 1;
        const int start = qBound(0, words.at(1).toInt(), max);
        const int end = qBound(start, start + words.at(2).toInt(), max);
        QTextCursor c(m_document->document());
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        m_document->setTextCursor(c);
        m_hasTextSelection = true;
    } else if (verb == "key" && words.size() == 3) {
        // A key press typed while this copy is in front, which the desktop hands to the application that
        // registered it as a hot key; it follows this copy's own messages, so its activation comes first.
        send({ { "type", "hotkey" },
               { "keyCode", words.at(1).toInt() },
               { "modifiers", words.at(2).toInt() } });
    } else if (verb == "document") {
        logDocument(); // what the user has typed, seen from outside
    } else if (verb == "quit") {
        QApplication::quit();
    } else if (!verb.isEmpty()) {
        logLine("unknown command: " + line);
    }
}

void StandinIllustrator::logLine(const QString& text)
{
    // Goes only to the on-screen pane; logEvent writes to the file.
    m_log->appendPlainText(text);
}

void StandinIllustrator::logEvent(const QJsonObject& entry)
{
    // With an empty log path nothing is written.
    StandinLog::append(m_logPath, entry);
}

#include "StandinIllustrator.moc"
