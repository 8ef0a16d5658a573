/*
 * Plays the part of the Mac's workspace for Kelbo. Other applications connect on a local socket,
 * say hello to join with their bundle id, path and pid, and then report activation and hot keys;
 * Kelbo sends them requests and waits for each reply synchronously. The front application comes
 * from the X11 active window when a window manager is there, and otherwise from the applications'
 * own messages and Qt's focus window. Joins, departures and front changes are recorded at once,
 * and notifyLater folds a burst of them into one delivery that emits launched, terminated or
 * activated. Each Conn is shared, so queued lambdas hold it only weakly and find it gone once it
 * is dropped.
 */
#include "platform/linux/StandinDesktop.h"

#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/StandinProtocol.h"
#include "platform/linux/X11ActiveWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <utility>

namespace {

// Tool, popup, tooltip and splash windows taking focus do not make Kelbo the front application;
// any other window does, and a null window never does.
bool countsAsFront(const QWindow* w)
{
    if (!w)
        return false;
    switch (w->flags() & Qt::WindowType_Mask) {
    case Qt::Tool:
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return false;
    default:
        return true;
    }
}

} // namespace

RunningApp StandinDesktop::thisApplication()
{
    RunningApp self;
    self.bundleId = QStringLiteral("com.velmora.Kelbo");
    // Two folders up from the executable's folder, e.g. /opt/Kelbo.app/Contents/MacOS gives
    // /opt/Kelbo.app.
    self.bundlePath = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../..");
    self.executablePath = QCoreApplication::applicationFilePath();
    self.pid = QCoreApplication::applicationPid();
    return self;
}

StandinDesktop::StandinDesktop(QObject* parent)
    : QObject(parent)
{
    QString refusal;
    m_name = StandinProtocol::socketName(&refusal);
    m_server = new QLocalServer(this);
    // Only this user may connect to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_name.isEmpty())
        qWarning("Stand-in desktop: not listening, %s", qPrintable(refusal));
    else if (!listenOn(m_name))
        qWarning("Stand-in desktop: cannot listen on %s", qPrintable(m_name));
    connect(m_server, &QLocalServer::newConnection, this, &StandinDesktop::onNewConnection);
    // The toolkit closes a server whose accept fails (no descriptor left, for one) and removes its socket
    // file; no application could join again for the rest of the run.
    if (m_server->isListening()) {
        m_listenGuard = new QTimer(this);
        m_listenGuard->setInterval(1000);
        connect(m_listenGuard, &QTimer::timeout, this, &StandinDesktop::keepListening);
        m_listenGuard->start();
    }
    m_notify = new QTimer(this);
    m_notify->setSingleShot(true);
    m_notify->setTimerType(Qt::PreciseTimer);
    connect(m_notify, &QTimer::timeout, this, &StandinDesktop::deliverNotification);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, &StandinDesktop::onFocusWindowChanged);
    m_x11 = X11ActiveWindow::create();
    if (m_x11) {
        connect(m_x11.get(), &X11ActiveWindow::changed, this, &StandinDesktop::onActiveWindowChanged);
        // The desktop's front at startup is taken as already announced, so the first delivery
        // reports only what changes after it.
        syncWithDesktop();
        m_announcedKind = m_frontKind;
        m_announcedFront = m_front;
    }
}

bool StandinDesktop::listenOn(const QString& name)
{
    if (m_server->listen(name))
        return true;
    // A socket file left by a crashed run is taken over; a live Kelbo's is not.
    QLocalSocket probe;
    // A connection within 200 ms means another process listens on this name: its socket file is
    // left alone, and this one does not listen.
    probe.connectToServer(name);
    if (probe.waitForConnected(200))
        return false;
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void StandinDesktop::keepListening()
{
    if (m_server->isListening())
        return;
    // Static, so the warning is given once per process, though listening again is tried on every
    // tick that finds the server closed.
    static bool said = false;
    if (!said)
        qWarning("Stand-in desktop: the socket %s was closed (%s); listening on it again", qPrintable(m_name),
                 qPrintable(m_server->errorString()));
    said = true;
    listenOn(m_name);
}

StandinDesktop::~StandinDesktop()
{
    // The sockets are children of this object and outlive this body. Their signals are cut here so
    // that nothing they emit while the members go reaches this object's handlers.
    for (const auto& c : std::as_const(m_conns))
        if (c->socket)
            c->socket->disconnect(this);
}

bool StandinDesktop::isListening() const
{
    return m_server->isListening();
}

QString StandinDesktop::serverName() const
{
    return m_server->serverName();
}

QList<RunningApp> StandinDesktop::applications() const
{
    // Kelbo itself always comes first, then each joined application in the order it connected.
    QList<RunningApp> apps { thisApplication() };
    for (const auto& c : m_conns)
        if (c->joined)
            apps << c->app;
    return apps;
}

bool StandinDesktop::followsWindowManager() const
{
    return m_x11 && m_x11->hasWindowManager();
}

RunningApp StandinDesktop::front() const
{
    if (followsWindowManager()) {
        // Asked of the desktop at the call: a change not yet announced is answered already.
        const Front f = desktopFront();
        // keep means the active window is one of Kelbo's own that does not count as front, such as
        // a tool or a popup; the last known front then stands.
        if (!f.keep) {
            if (f.kind == FrontKind::Self)
                return thisApplication();
            // An active window belonging to a process that never joined gives an empty RunningApp.
            return f.conn ? f.conn->app : RunningApp {};
        }
    }
    return knownFront();
}

RunningApp StandinDesktop::knownFront() const
{
    if (m_frontKind == FrontKind::Self)
        return thisApplication();
    if (const auto c = frontConn())
        return c->app;
    return {};
}

std::shared_ptr<StandinDesktop::Conn> StandinDesktop::frontConn() const
{
    // The front connection is held weakly: once the connection is dropped, it reads as no
    // application even before setFront clears it.
    return m_frontKind == FrontKind::Conn ? m_front.lock() : nullptr;
}

std::shared_ptr<StandinDesktop::Conn> StandinDesktop::findByPath(const QString& bundlePath) const
{
    // Paths are compared cleaned and in any letter case, so "/A/x.app/" finds an application that
    // joined as "/a/x.app". Only connections that joined and still have a socket count.
    const QString wanted = QDir::cleanPath(bundlePath);
    for (const auto& c : m_conns)
        if (c->joined && c->socket
            && QDir::cleanPath(c->app.bundlePath).compare(wanted, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

bool StandinDesktop::hasApplicationAt(const QString& bundlePath) const
{
    return !bundlePath.isEmpty() && findByPath(bundlePath) != nullptr;
}

bool StandinDesktop::activateByBundleId(const QString& bundleId)
{
    for (const auto& c : std::as_const(m_conns)) {
        if (c->joined && c->socket && c->app.bundleId == bundleId) {
            // Sent without waiting: the application's reply finds no awaiting request, and handle
            // drops it.
            QJsonObject m { { "type", "request" }, { "id", double(++m_nextId) }, { "op", "activate" } };
            c->socket->write(StandinProtocol::encode(m));
            c->socket->flush();
            return true;
        }
    }
    return false;
}

StandinDesktop::Reply StandinDesktop::request(const QString& bundlePath, const QString& op,
                                              const QJsonObject& values)
{
    const auto c = findByPath(bundlePath);
    if (!c)
        return { false, QStringLiteral("Application isn't running."), {} };
    const auto tooLarge = [&op](qint64 bytes, const char* atLeast) {
        const QString error
            = QStringLiteral("The request \"%1\" is too large to send: %2%3 bytes, at most %4.")
                  .arg(op, QLatin1String(atLeast))
                  .arg(bytes)
                  .arg(StandinProtocol::kMaxRequestBytes);
        qWarning("Stand-in desktop: %s", qPrintable(error));
        return Reply { false, error, {} };
    };
    // A lower bound is checked before encoding, so a request far too large is refused without
    // building its line; the exact size is checked afterwards.
    if (const qint64 least = StandinProtocol::encodedSizeAtLeast(values);
        least > StandinProtocol::kMaxRequestBytes)
        return tooLarge(least, "at least ");
    const qint64 id = ++m_nextId;
    QJsonObject m = values;
    m["type"] = "request";
    m["id"] = double(id);
    m["op"] = op;
    const QByteArray line = StandinProtocol::encode(m);
    // The encoded line ends in a line break, which the limit does not count.
    if (line.size() - 1 > StandinProtocol::kMaxRequestBytes)
        return tooLarge(line.size() - 1, "");

    // This is the answer when the deadline passes with no reply; every other way of ending the
    // wait overwrites it.
    Reply reply { false, QStringLiteral("AppleEvent timed out."), {} };
    const QDeadlineTimer deadline(m_timeoutMs);
    // The connection's wait state is saved here and restored afterwards, so a request made while
    // another waits on this connection hands that wait back as it was.
    const bool wasWaiting = c->waiting;
    const qint64 wasAwaited = c->awaitedId;
    const qsizetype wasQueued = c->queuedBeforeWait;
    c->waiting = true;
    c->awaitedId = id;
    // Messages queued before this wait are not counted against kMaxQueuedWhileWaiting; only those
    // that arrive during it are.
    c->queuedBeforeWait = c->pending.size();
    c->reply.reset();
    c->socket->write(line);
    // What does not fit in the socket's buffer at once would otherwise wait for the event loop, which does
    // not run before the reply, which never comes before the whole request.
    if (const QString failure = writeAll(c, deadline); !failure.isEmpty()) {
        reply.error = failure;
    } else {
        for (;;) {
            readInto(c);
            if (c->reply) {
                const QJsonObject& r = *c->reply;
                reply = { r.value("ok").toBool(), r.value("error").toString(), r.value("result") };
                break;
            }
            if (!c->socket || c->socket->state() != QLocalSocket::ConnectedState) {
                reply.error = QStringLiteral("Connection is invalid.");
                break;
            }
            if (deadline.hasExpired())
                break;
            // A quit asked for meanwhile ends the wait; the application goes on with its work alone.
            if (!QuitRequest::waitReadable(int(c->socket->socketDescriptor()), int(deadline.remainingTime()))
                && QuitRequest::requested()) {
                reply.error = QStringLiteral("User canceled.");
                break;
            }
            // Moves what the system holds into the socket's buffer without blocking, for readInto
            // on the next turn.
            c->socket->waitForReadyRead(0);
        }
    }
    c->waiting = wasWaiting;
    c->awaitedId = wasAwaited;
    c->queuedBeforeWait = wasQueued;
    c->reply.reset();
    // dropConnection does nothing while a connection is waiting. Once the wait state is restored,
    // a closed connection is dropped from the event loop.
    if (!c->socket || c->socket->state() != QLocalSocket::ConnectedState)
        QTimer::singleShot(0, this, [this, w = std::weak_ptr<Conn>(c)] {
            if (const auto conn = w.lock())
                dropConnection(conn);
        });
    // Messages that came in during the wait are handled from the event loop, not from within this
    // call.
    if (!c->pending.isEmpty() && !c->draining)
        QTimer::singleShot(0, this, [this, w = std::weak_ptr<Conn>(c)] {
            if (const auto conn = w.lock())
                drain(conn);
        });
    return reply;
}

QString StandinDesktop::writeAll(const std::shared_ptr<Conn>& c, const QDeadlineTimer& deadline)
{
    // Short waits, so that a quit is heard while the peer is slow to take the bytes.
    constexpr int kQuitCheckMs = 100;
    for (;;) {
        QLocalSocket* s = c->socket;
        if (!s || s->state() != QLocalSocket::ConnectedState)
            return QStringLiteral("Connection is invalid.");
        s->flush();
        if (s->bytesToWrite() == 0)
            return {};
        if (QuitRequest::requested())
            return QStringLiteral("User canceled.");
        if (deadline.hasExpired())
            return QStringLiteral("AppleEvent timed out.");
        // Each wait lasts at most kQuitCheckMs, or less when less time is left; e.g. with 40 ms
        // left it waits 40 ms.
        pollfd fd { int(s->socketDescriptor()), POLLIN | POLLOUT, 0 };
        const int n = ::poll(&fd, 1, int(qMin<qint64>(deadline.remainingTime(), kQuitCheckMs)));
        if (n < 0 && errno != EINTR)
            return QStringLiteral("Connection is invalid.");
        // A timeout or an interruption: go round again to flush and to check for a quit and the
        // deadline.
        if (n <= 0)
            continue;
        // Read meanwhile: a peer that is itself writing would otherwise never take the rest.
        if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
            s->waitForReadyRead(0);
            readInto(c);
        }
        if (fd.revents & (POLLHUP | POLLERR | POLLNVAL))
            return QStringLiteral("Connection is invalid.");
    }
}

void StandinDesktop::onNewConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        // Beyond kMaxUnjoined connections that have not said hello, a new connection is closed at
        // once and never tracked.
        if (unjoinedCount() >= kMaxUnjoined) {
            s->abort();
            delete s;
            continue;
        }
        auto c = std::make_shared<Conn>();
        c->socket = s;
        s->setParent(this);
        // Qt's own buffer stays small too: what is not read yet waits in the system's.
        s->setReadBufferSize(StandinProtocol::LineReader::kMaxLineBytes);
        m_conns << c;
        const std::weak_ptr<Conn> w = c;
        connect(s, &QLocalSocket::readyRead, this, [this, w] {
            const auto conn = w.lock();
            // While a request waits on this connection, its own loop reads.
            if (conn && !conn->waiting) {
                readInto(conn);
                drain(conn);
            }
        });
        // Queued: a connection must not vanish under a request that is waiting on it.
        connect(
            s, &QLocalSocket::disconnected, this,
            [this, w] {
                if (const auto conn = w.lock())
                    dropConnection(conn);
            },
            Qt::QueuedConnection);
        // The socket is the timer's context, so the check is cancelled if the socket goes first; a
        // connection that has not joined by then is abandoned.
        QTimer::singleShot(m_helloTimeoutMs, s, [this, w] {
            if (const auto conn = w.lock(); conn && !conn->joined)
                abandon(conn);
        });
    }
}

qsizetype StandinDesktop::unjoinedCount() const
{
    return std::count_if(m_conns.cbegin(), m_conns.cend(), [](const auto& c) { return !c->joined; });
}

void StandinDesktop::abandon(const std::shared_ptr<Conn>& c)
{
    if (c->socket)
        c->socket->abort();
    // The connection is dropped from the event loop, not here, because the caller may still be
    // reading or handling its messages.
    QTimer::singleShot(0, this, [this, w = std::weak_ptr<Conn>(c)] {
        if (const auto conn = w.lock())
            dropConnection(conn);
    });
}

qsizetype StandinDesktop::joinedCount() const
{
    return std::count_if(m_conns.cbegin(), m_conns.cend(), [](const auto& c) { return c->joined; });
}

void StandinDesktop::readInto(const std::shared_ptr<Conn>& c)
{
    bool overflow = false;
    // A reply with the awaited id goes to c->reply. While waiting, anything else is queued up to
    // kMaxQueuedWhileWaiting new messages; one more sets overflow, which ends the reading and the
    // connection.
    const auto take = [&](const QJsonObject& m) {
        if (c->waiting && m.value("type").toString() == QLatin1String("reply")
            && qint64(m.value("id").toDouble()) == c->awaitedId) {
            c->reply = m;
        } else if (c->waiting && c->pending.size() - c->queuedBeforeWait >= kMaxQueuedWhileWaiting) {
            overflow = true;
        } else {
            c->pending << m;
        }
    };
    while (c->socket && c->socket->bytesAvailable() > 0 && !overflow) {
        const QByteArray bytes = c->socket->read(StandinProtocol::LineReader::kMaxLineBytes);
        // The reader refused these bytes, so the connection is abandoned.
        if (!c->reader.feed(bytes, take)) {
            abandon(c);
            return;
        }
    }
    if (overflow) {
        qWarning("Stand-in desktop: an application (pid %lld) sent more than %d messages while Kelbo waited "
                 "for its reply; it is disconnected",
                 static_cast<long long>(c->app.pid), kMaxQueuedWhileWaiting);
        abandon(c);
    }
}

void StandinDesktop::drain(const std::shared_ptr<Conn>& c)
{
    // A drain already under way further up the stack, reached again through a signal's handler,
    // keeps the messages in order; a second drain would handle later messages before the current
    // one is done.
    if (c->draining)
        return;
    c->draining = true;
    while (!c->pending.isEmpty())
        handle(c, c->pending.takeFirst());
    c->draining = false;
}

void StandinDesktop::handle(const std::shared_ptr<Conn>& c, const QJsonObject& m)
{
    const QString type = m.value("type").toString();
    if (type == "hello") {
        // A second hello changes nothing: who an application is stays fixed once it has joined.
        if (c->joined)
            return;
        // At most kMaxJoined applications may join; one more is abandoned before it counts.
        if (joinedCount() >= kMaxJoined) {
            qWarning("Stand-in desktop: refused an application (pid %lld): %d have joined already",
                     static_cast<long long>(m.value("pid").toDouble()), kMaxJoined);
            abandon(c);
            return;
        }
        c->app.bundleId = m.value("bundleId").toString();
        c->app.bundlePath = m.value("bundlePath").toString();
        c->app.executablePath = m.value("executablePath").toString();
        c->app.pid = qint64(m.value("pid").toDouble());
        c->joined = true;
        // Its window may have been active before it joined; the observers ask for the front themselves.
        syncWithDesktop();
        notifyLater();
    } else if (!c->joined) {
        return; // an application that has not said who it is counts for nothing
    } else if (type == "activated") {
        // With a window manager, the active window alone decides the front; these reports are
        // believed only without one.
        if (!followsWindowManager())
            switchFront(FrontKind::Conn, c);
    } else if (type == "deactivated") {
        if (!followsWindowManager() && frontConn() == c)
            switchFront(FrontKind::None);
    } else if (type == "hotkey") {
        // A key pressed after a switch is handled after it, as the application sent them.
        if (m_notify->isActive()) {
            m_notify->stop();
            deliverNotification();
        }
        emit hotkeyPressed(m.value("keyCode").toInt(-1), m.value("modifiers").toInt());
    }
    // Replies nobody waits for (a timed-out request's, an activation's) are dropped.
}

void StandinDesktop::onFocusWindowChanged(QWindow* window)
{
    if (followsWindowManager())
        return;
    // A window of Kelbo's gaining focus makes Kelbo the front. Focus leaving all of Kelbo's
    // windows clears the front only when Kelbo held it, and a tool or popup gaining focus changes
    // nothing.
    if (countsAsFront(window)) {
        if (m_frontKind != FrontKind::Self)
            switchFront(FrontKind::Self);
    } else if (!window && m_frontKind == FrontKind::Self) {
        switchFront(FrontKind::None);
    }
}

void StandinDesktop::onActiveWindowChanged()
{
    if (syncWithDesktop())
        notifyLater();
}

StandinDesktop::Front StandinDesktop::desktopFront() const
{
    Front f;
    const quint32 window = m_x11->activeWindow();
    if (!window)
        return f;
    const qint64 pid = m_x11->pidOf(window);
    if (pid == QCoreApplication::applicationPid()) {
        f.kind = FrontKind::Self;
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == window) {
                f.keep = !countsAsFront(w);
                break;
            }
        return f;
    }
    // A pid that belongs to no joined application leaves the Front with no connection.
    if (pid > 0)
        for (const auto& c : m_conns)
            if (c->joined && c->socket && c->app.pid == pid) {
                f.kind = FrontKind::Conn;
                f.conn = c;
                break;
            }
    return f;
}

bool StandinDesktop::syncWithDesktop()
{
    if (!followsWindowManager())
        return false;
    const Front f = desktopFront();
    // Returns true only when the front actually changed, so callers notify only then; a keep
    // result leaves the known front as it is.
    if (f.keep || (f.kind == m_frontKind && f.conn == frontConn()))
        return false;
    setFront(f.kind, f.conn);
    return true;
}

void StandinDesktop::switchFront(FrontKind kind, const std::shared_ptr<Conn>& c)
{
    setFront(kind, c);
    notifyLater();
}

void StandinDesktop::notifyLater()
{
    // Delivered once nothing changed for a moment, and never much later than the first change.
    if (!m_notify->isActive())
        m_notifyBy = QDeadlineTimer(kNotifyAtMostMs);
    // Each change restarts the quiet wait, but never past m_notifyBy. With changes coming faster
    // than kNotifyQuietMs, the interval shrinks to what is left of kNotifyAtMostMs and finally to
    // 0.
    m_notify->start(int(qBound(qint64(0), m_notifyBy.remainingTime(), qint64(kNotifyQuietMs))));
}

void StandinDesktop::deliverNotification()
{
    // Kelbo is about to end; switch work would only hold the quit up.
    if (QuitRequest::requested())
        return;
    std::shared_ptr<Conn> joined;
    // Every joined application not yet announced is marked announced here. One signal goes out per
    // delivery, launched before terminated before activated, and launched names the last such
    // connection in the list.
    for (const auto& c : std::as_const(m_conns))
        if (c->joined && !c->announced) {
            c->announced = true;
            joined = c;
        }
    const std::optional<RunningApp> left = std::exchange(m_left, std::nullopt);
    const bool frontChanged = m_frontKind != m_announcedKind
        || (m_frontKind == FrontKind::Conn && m_announcedFront.lock() != frontConn());
    // The announced front is brought up to date whichever signal is emitted.
    m_announcedKind = m_frontKind;
    m_announcedFront = m_front;
    if (joined)
        emit launched(joined->app);
    else if (left)
        emit terminated(*left);
    else if (frontChanged)
        emit activated(knownFront());
}

void StandinDesktop::setFront(FrontKind kind, const std::shared_ptr<Conn>& c)
{
    m_frontKind = kind;
    m_front = c;
}

void StandinDesktop::dropConnection(const std::shared_ptr<Conn>& c)
{
    // A request waiting on it sees the end itself and calls again when it is done.
    if (c->waiting || !m_conns.contains(c))
        return;
    // Messages still buffered, such as a last deactivated, are handled before the connection goes.
    readInto(c);
    drain(c);
    // Handling them runs signal handlers, in which this connection may already have been dropped.
    if (!m_conns.contains(c))
        return;
    m_conns.removeAll(c);
    if (c->socket)
        c->socket->deleteLater();
    // An application that never joined was never announced and never front, so there is nothing to
    // notify.
    if (!c->joined)
        return;
    if (frontConn() == c)
        setFront(FrontKind::None);
    // terminated is reported only for an application whose launch was reported.
    if (c->announced)
        m_left = c->app;
    notifyLater();
}
