#pragma once

#include "platform/Workspace.h"
#include "platform/linux/StandinProtocol.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QWindow;

// The stand-in desktop: stand-in applications join over a local socket and say who they are; Kelbo
// follows which one is in front and sends them requests. The Linux Workspace, ScriptHost and Hotkeys
// share one instance.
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
    static constexpr int kDeactivationGraceMs = 150;
    // A connection must say who it is this soon, and only so many may wait to do so: a peer that connects
    // and stays silent would otherwise hold a descriptor for good.
    static constexpr int kDefaultHelloTimeoutMs = 3000;
    static constexpr int kMaxUnjoined = 32;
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

    // Sends "activate" without waiting; false when no application with that bundle id has joined.
    bool activateByBundleId(const QString& bundleId);

    // Sends a request to the first joined application with that bundle path (compared ignoring
    // letter case) and blocks, without running the event loop, until its reply, the time-out or the
    // end of the connection. Messages that arrive meanwhile are handled from the event loop later.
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
        bool draining = false;
        bool waiting = false;
        // Counts activations, so a deactivation overtaken by a new activation is recognised as stale.
        quint64 activations = 0;
    };
    enum class FrontKind { None, Self, Conn };

    void onNewConnection();
    void readInto(const std::shared_ptr<Conn>& c);
    void drain(const std::shared_ptr<Conn>& c);
    void handle(const std::shared_ptr<Conn>& c, const QJsonObject& m);
    void dropConnection(const std::shared_ptr<Conn>& c);
    // Closes the connection of a misbehaving peer; it is dropped from the event loop.
    void abandon(const std::shared_ptr<Conn>& c);
    qsizetype unjoinedCount() const;
    void onFocusWindowChanged(QWindow* window);
    void checkDeactivation(std::weak_ptr<Conn> c, quint64 activations);
    void setFront(FrontKind kind, const std::shared_ptr<Conn>& c = {});
    std::shared_ptr<Conn> findByPath(const QString& bundlePath) const;
    std::shared_ptr<Conn> frontConn() const;
    static bool panelHasFocus();

    QLocalServer* m_server = nullptr;
    QList<std::shared_ptr<Conn>> m_conns;
    FrontKind m_frontKind = FrontKind::None;
    std::weak_ptr<Conn> m_front;
    std::weak_ptr<Conn> m_absorbed; // deactivated while the panel took the focus
    qint64 m_nextId = 0;
    int m_timeoutMs = kDefaultRequestTimeoutMs;
    int m_helloTimeoutMs = kDefaultHelloTimeoutMs;
};
