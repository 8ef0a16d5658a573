#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>

class QSocketNotifier;
class QTimer;

// One Kelbo per user and session, as the Mac runs an application once: a later start asks the running one
// to come forward and ends.
//
// A session is one stand-in desktop of this user (its socket name, which is per user and which each test
// sets to its own): two Kelbos on one desktop would fight over its socket. The running Kelbo holds a lock
// on a file in the user's private folder, which the system drops with the process however it ends, so a
// Kelbo killed outright never blocks the next start; beside it, a socket on which the holder hears later
// starts. Both are named after the desktop's socket and live only in that private folder, so another user
// can neither take nor answer them; a connection from another user is refused all the same.
//
// The request is one line: "reopen", then a space and the launcher's startup id when the later start got
// one. A peer costs the running Kelbo little whatever it sends: a few connections are heard at a time, each
// for a moment and a line's length, and no failure to take one ends the listening.
class SessionInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Ours, // this process is the session's Kelbo; it runs unguarded when no lock could be had
        AskedTheRunningOne, // another runs and was asked to come forward
        RunningOneSilent, // another holds the lock but could not be reached
    };

    // How long a later start tries to reach the running one: it may be between taking the lock and
    // listening, or ending.
    static constexpr int kReachMs = 2000;
    // A connection must say what it wants this soon.
    static constexpr int kRequestMs = 3000;
    // Connections heard at once; a new one beyond them ends the oldest.
    static constexpr int kMaxWaiting = 8;
    // The longest request line, its end of line included.
    static constexpr int kMaxLine = 512;

    // For the session of the stand-in desktop on standinSocketName.
    explicit SessionInstance(const QString& standinSocketName);
    ~SessionInstance() override;

    // Whether a launcher's startup id can go in a request: printable, without spaces or quotes, and short.
    static bool isStartupId(const QByteArray& id);

    // Needs no application object: a later start ends before the toolkit is set up. A startup id that is
    // not one is left out of the request.
    Claim claim(const QByteArray& startupId = {});
    // Once the session is ours and the application object exists: hears later starts.
    void listen();
    // The running Kelbo's process id once it was asked, else 0.
    qint64 runningPid() const { return m_runningPid; }
    // The files of the session, empty when the user has no private folder.
    QString lockPath() const { return m_lockPath; }
    QString socketPath() const { return m_socketPath; }

signals:
    // A later start asked this one to come forward, with the launcher's startup id when it had one.
    void reopenRequested(const QByteArray& startupId);

private:
    struct Waiting;
    enum class Lock { Taken, HeldElsewhere, Unavailable };
    Lock tryLock();
    bool askRunning(const QByteArray& request);
    bool openListener();
    void closeListener();
    void onAcceptable();
    void keepListening();
    void hear(int fd);
    // True when the connection is done with (answered, closed or past its bounds).
    bool readFrom(Waiting& w);
    void drop(QSocketNotifier* notifier);

    QString m_lockPath;
    QString m_socketPath;
    // Why there is no socket path, when there is none.
    QString m_socketRefusal;
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::unique_ptr<QSocketNotifier> m_listenNotifier;
    QTimer* m_retry = nullptr;
    bool m_saidNotListening = false;
    std::deque<std::unique_ptr<Waiting>> m_waiting; // the oldest first
    qint64 m_runningPid = 0;
};
