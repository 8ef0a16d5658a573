/*
 * Serves test pages from memory over HTTP/1.1 on the loopback address. add() fills a
 * path-to-resource table, and url() builds addresses on the port chosen when the server starts
 * listening. Each connection reads until its request header is complete, then receives one answer
 * and is closed. Request counts are kept per path, including paths that were not found.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace apptest {

// A web site on 127.0.0.1 for one test: answers GET requests from a table of paths, counts them, and tells
// browsers they may cache every answer for an hour (so that a fetch that reaches it bypassed any cache).
class LocalHttpServer : public QObject
{
public:
    struct Resource {
        QByteArray contentType;
        QByteArray body;
    };

    LocalHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // No port is given, so the system picks a free one, which url() reads back.
        m_server.listen(QHostAddress::LocalHost);
    }

    void add(const QByteArray& path, const QByteArray& contentType, const QByteArray& body)
    {
        // insert replaces an earlier resource at the same path, so a test can change a page
        // between loads.
        m_resources.insert(path, { contentType, body });
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Requests for the path, its query left out.
    int requests(const QByteArray& path) const { return m_requests.value(path); }
    bool isListening() const { return m_server.isListening(); }

private:
    void serve(QTcpSocket* socket)
    {
        // Each socket deletes itself once disconnected; this object only keeps its unfinished
        // request bytes.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& received = m_pending[socket];
            received += socket->readAll();
            // Header bytes build up in m_pending until the blank line arrives; any request body is
            // ignored.
            if (!received.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
            m_pending.remove(socket);
            // The request line "GET /a?b HTTP/1.1" yields the path /a.
            const QByteArray path = requestLine.value(1).split('?').value(0);
            ++m_requests[path];
            const auto found = m_resources.constFind(path);
            QByteArray answer;
            if (found == m_resources.cend()) {
                // A missing path is still counted before the 404 is sent.
                answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else {
                answer = "HTTP/1.1 200 OK\r\nContent-Type: " + found->contentType
                    + "\r\nCache-Control: max-age=3600\r\nContent-Length: "
                    + QByteArray::number(found->body.size()) + "\r\nConnection: close\r\n\r\n" + found->body;
            }
            socket->write(answer);
            // Closing after each answer matches the Connection: close header.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Resource> m_resources;
    QHash<QByteArray, int> m_requests;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

} // namespace apptest
