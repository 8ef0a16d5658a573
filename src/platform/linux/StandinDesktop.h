#pragma once

#include "platform/Workspace.h"
#include "platform/linux/StandinProtocol.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;
class QWindow;
class X11ActiveWindow;

// The stand-in desktop: stand-in applications join over a local socket and say who they are; Kelbo
// follows which one is in front and sends them requests. The Linux Workspace, ScriptHost and Hotkeys
// share one instance.
//
// The front application follows one rule, whoever asks:
// - Under an X11 window manager, the desktop decides: the front application owns the root window's
//   _NET_ACTIVE_WINDOW, matched by its _NET_WM_PID to a joined application or to Kelbo; none when it is
//   neither. Kelbo's normal windows count as Kelbo; while the panel or a pop-up of Kelbo's is the active
//   window, the front stays what it was. The applications' own reports are not used.
// - Without one (offscreen, or a bare X server), the applications' reports decide: the front is the last
//   one activated, Kelbo included when one of its normal windows takes the focus; none once it reports
//   that it was deactivated (for Kelbo: none of its windows has the focus). The panel and pop-ups change
//   nothing.
// Observers hear "activated" whenever the front changes; a null application means none.
//
// Notifications are delivered from the event loop once the work at hand is done, and a burst of changes
// handled together reaches the observers as one notification of its net outcome: "launched" for the last
// application that joined and is still there, else "terminated" for the last one that left, else "activated"
// when the front is not what was last announced. An application that joined and left within the burst is
// never heard of. A quit asked for meanwhile goes first: nothing is delivered after it.
class StandinDesktop : public QObject
{
    Q_OBJECT
public:
    struct Reply {
        bool ok = false;
        QString error;
        QJsonValue result;
    };

    static constexpr int kDefaultRequestTimeoutMs = 120000; // as an Apple event's
    // A connection must say who it is this soon, and only so many may wait to do so: a peer that connects
    // and stays silent would otherwise hold a descriptor for good.
    static constexpr int kDefaultHelloTimeoutMs = 3000;
    static constexpr int kMaxUnjoined = 32;
    // Only so many applications may have joined at a time: each holds a descriptor, and running out of them
    // would close the listening socket. A newcomer beyond them is refused.
    static constexpr int kMaxJoined = 32;
    // While a request waits, the other messages of its application wait too, and only so many: a peer
    // that sends more is disconnected.
    static constexpr int kMaxQueuedWhileWaiting = 64;
    // A burst ends once nothing changed for kNotifyQuietMs; it is delivered kNotifyAtMostMs after its first
    // change at the latest, however long it goes on.
    static constexpr int kNotifyQuietMs = 15;
    static constexpr int kNotifyAtMostMs = 100;
    // This application as the workspace lists it.
    static RunningApp thisApplication();

    // Listens on StandinProtocol::socketName() unless another live Kelbo already does.
    explicit StandinDesktop(QObject* parent = nullptr);
    ~StandinDesktop() override;

    bool isListening() const;
    QString serverName() const;

    // This application first, then the joined stand-in applications in the order they joined.
    QList<RunningApp> applications() const;
    RunningApp front() const;
    // True while a window manager's active window decides the front application.
    bool followsWindowManager() const;

    // Sends "activate" without waiting; false when no application with that bundle id has joined.
    bool activateByBundleId(const QString& bundleId);

    // Sends a request to the first joined application with that bundle path (compared ignoring
    // letter case) and blocks, without running the event loop, until its reply, the time-out or the
    // end of the connection; the whole request is written before the wait, whatever its size. A request
    // longer than StandinProtocol::kMaxRequestBytes fails at once. Messages that arrive meanwhile are
    // handled from the event loop later.
    Reply request(const QString& bundlePath, const QString& op, const QJsonObject& values = {});
    bool hasApplicationAt(const QString& bundlePath) const;

    void setRequestTimeout(int ms) { m_timeoutMs = ms; }
    int requestTimeout() const { return m_timeoutMs; }
    void setHelloTimeout(int ms) { m_helloTimeoutMs = ms; }

signals:
    void activated(const RunningApp& app); // null app: something outside the stand-in desktop
    void launched(const RunningApp& app);
    void terminated(const RunningApp& app);
    void hotkeyPressed(int macKeyCode, int carbonModifiers);

private:
    struct Conn {
        QPointer<QLocalSocket> socket;
        StandinProtocol::LineReader reader;
        QList<QJsonObject> pending;
        RunningApp app;
        bool joined = false;
        bool announced = false; // observers have heard of it
        bool draining = false;
        bool waiting = false;
        qint64 awaitedId = 0; // while waiting
        qsizetype queuedBeforeWait = 0;
        std::optional<QJsonObject> reply; // the awaited reply, once it came
    };
    enum class FrontKind { None, Self, Conn };
    struct Front {
        FrontKind kind = FrontKind::None;
        std::shared_ptr<Conn> conn;
        bool keep = false; // the panel or a pop-up is active: the front stays what it was
    };

    bool listenOn(const QString& name);
    void keepListening();
    void onNewConnection();
    void readInto(const std::shared_ptr<Conn>& c);
    void drain(const std::shared_ptr<Conn>& c);
    void handle(const std::shared_ptr<Conn>& c, const QJsonObject& m);
    void dropConnection(const std::shared_ptr<Conn>& c);
    // Closes the connection of a misbehaving peer; it is dropped from the event loop.
    void abandon(const std::shared_ptr<Conn>& c);
    qsizetype unjoinedCount() const;
    qsizetype joinedCount() const;
    // Writes what the socket still holds, reading meanwhile; the reply's error at the deadline, a quit or the
    // end of the connection, else empty.
    QString writeAll(const std::shared_ptr<Conn>& c, const QDeadlineTimer& deadline);
    void notifyLater();
    void deliverNotification();
    void onFocusWindowChanged(QWindow* window);
    void onActiveWindowChanged();
    Front desktopFront() const;
    RunningApp knownFront() const;
    // Takes the desktop's front as the known one; true when that changed it.
    bool syncWithDesktop();
    void setFront(FrontKind kind, const std::shared_ptr<Conn>& c = {});
    void switchFront(FrontKind kind, const std::shared_ptr<Conn>& c = {});
    std::shared_ptr<Conn> findByPath(const QString& bundlePath) const;
    std::shared_ptr<Conn> frontConn() const;

    QLocalServer* m_server = nullptr;
    QString m_name; // what the server listens on, kept when the toolkit closes it
    QTimer* m_listenGuard = nullptr;
    QTimer* m_notify = nullptr;
    QDeadlineTimer m_notifyBy;
    QList<std::shared_ptr<Conn>> m_conns;
    FrontKind m_frontKind = FrontKind::None;
    std::weak_ptr<Conn> m_front;
    // The front that observers last heard of, and the last announced application that left since.
    FrontKind m_announcedKind = FrontKind::None;
    std::weak_ptr<Conn> m_announcedFront;
    std::optional<RunningApp> m_left;
    std::unique_ptr<X11ActiveWindow> m_x11;
    qint64 m_nextId = 0;
    int m_timeoutMs = kDefaultRequestTimeoutMs;
    int m_helloTimeoutMs = kDefaultHelloTimeoutMs;
};
