/*
 * Plays an application on the far end of the StandinProtocol local socket, on its own QThread, so
 * it can answer while the test thread blocks inside a request. start() moves the object to that
 * thread, connects, and sends a hello carrying the RunningApp's fields. onData then decodes
 * incoming messages, records each for requests(), and passes it to answer. Each non-empty answer
 * goes back typed "reply" with the request's id. send() queues other messages onto the same
 * thread, and stop(), which the destructor also calls, tears the socket down there and joins the
 * thread.
 */
#pragma once

#include "platform/Workspace.h"
#include "platform/linux/StandinProtocol.h"

#include <QJsonObject>
#include <QList>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <functional>

// A stand-in application on its own thread, so that it can answer while Kelbo's side blocks on a
// request. answer() runs on that thread: it returns the reply's fields ({} sends no reply); a field
// "delayMs" holds the reply back that long.
class StandinClient : public QObject
{
public:
    explicit StandinClient(RunningApp app)
        : m_app(std::move(app))
    {
    }
    ~StandinClient() override { stop(); }

    // Assign before start(): onData reads it on the worker thread with no lock. Its return value
    // becomes the reply's fields.
    std::function<QJsonObject(const QJsonObject& request)> answer = [](const QJsonObject&) {
        return QJsonObject { { "ok", true } };
    };

    void start()
    {
        // The object must live on m_thread before the queued lambda runs, so that the socket,
        // parented to this, is created and used on that thread.
        moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(this, [this] {
            m_socket = new QLocalSocket(this);
            connect(m_socket, &QLocalSocket::readyRead, this, &StandinClient::onData);
            m_socket->connectToServer(StandinProtocol::socketName());
            // If no connection is made within 10 s, no hello goes out and the desktop never lists
            // this application.
            if (m_socket->waitForConnected(10000))
                sendNow({ { "type", "hello" },
                          { "bundleId", m_app.bundleId },
                          { "bundlePath", m_app.bundlePath },
                          { "executablePath", m_app.executablePath },
                          { "pid", double(m_app.pid) } });
        });
    }
    void stop()
    {
        // Returns at once when start() was never called or stop() already ran, so the destructor's
        // call is harmless.
        if (!m_thread.isRunning())
            return;
        // The socket is deleted on the thread that owns it, and quit ends that thread's event loop
        // so wait() can return.
        QMetaObject::invokeMethod(this, [this] {
            delete m_socket;
            m_socket = nullptr;
            QThread::currentThread()->quit();
        });
        m_thread.wait();
    }
    void send(const QJsonObject& m)
    {
        // m is captured by value because the lambda runs later on the worker thread.
        QMetaObject::invokeMethod(this, [this, m] { sendNow(m); });
    }
    QList<QJsonObject> requests() const
    {
        // m_requests is appended on the worker thread and read from the test thread.
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

private:
    void sendNow(const QJsonObject& m)
    {
        // m_socket is null before start() has run and after stop(), and the message is then
        // dropped.
        if (m_socket) {
            m_socket->write(StandinProtocol::encode(m));
            m_socket->flush();
        }
    }
    void onData()
    {
        // Bytes pile up until complete messages can be taken, since a message may arrive over
        // several reads.
        m_buffer += m_socket->readAll();
        StandinProtocol::takeMessages(m_buffer, [this](const QJsonObject& m) {
            {
                // The lock is released before answer runs, so an answer that calls requests() does
                // not deadlock on the non-recursive mutex.
                QMutexLocker lock(&m_mutex);
                m_requests << m;
            }
            QJsonObject reply = answer(m);
            if (reply.isEmpty())
                return;
            // take removes delayMs so it is not sent, and a missing field gives 0, meaning send at
            // once.
            const int delay = reply.take("delayMs").toInt();
            reply["type"] = "reply";
            // The reply echoes the request's id, which is what the desktop matches replies by.
            reply["id"] = m.value("id");
            if (delay > 0)
                QTimer::singleShot(delay, this, [this, reply] { sendNow(reply); });
            else
                sendNow(reply);
        });
    }

    RunningApp m_app;
    QThread m_thread;
    QLocalSocket* m_socket = nullptr;
    // Holds received bytes that do not yet form a whole message.
    QByteArray m_buffer;
    mutable QMutex m_mutex;
    QList<QJsonObject> m_requests;
};
