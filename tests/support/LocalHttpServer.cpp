/*
 * Serves canned HTTP answers on 127.0.0.1. The constructor starts listening, and each accepted
 * connection buffers its bytes until the headers and the body they announce have arrived. The
 * request and its path are then recorded and, unless the server is silent, `answer` writes a
 * response and closes the connection. `setResponse` and the two `setRedirect` overloads only store
 * what `answer` reads when a request completes, so a setting made before a request applies to it.
 * A redirect for the exact path wins over the server-wide response.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer()
{
    // No port is given, so the system picks a free one; the result is not checked here, and
    // `isListening()` reports it.
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // The buffer sits behind a shared pointer so that the readyRead lambda's copy lives as
            // long as the connection does, across many reads.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                received->append(socket->readAll());
                const qsizetype headerEnd = received->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                // A request is complete after its headers and the body they announce.
                qsizetype length = 0;
                // The header name is matched case-insensitively, and `mid(15)` skips the 15
                // characters of "content-length:"; `trimmed()` also drops the '\r' that splitting
                // at '\n' leaves. For example, "Content-Length: 12" gives 12, and a request
                // without the header counts as having no body.
                for (const QByteArray& line : received->left(headerEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                // The headers end with 4 bytes of CRLF CRLF. With headerEnd 40 and length 12, the
                // request is complete only once 56 bytes have arrived.
                if (received->size() < headerEnd + 4 + length)
                    return;
                // Only the complete request is kept; the buffer is then emptied for the next
                // request on this connection.
                m_lastRequest = received->left(headerEnd + 4 + length);
                received->clear();
                ++m_requests;
                // The request line: method, path, version.
                const QList<QByteArray> requestLine = m_lastRequest.left(m_lastRequest.indexOf("\r\n")).split(' ');
                // A request line with fewer than two parts gives an empty path rather than
                // failing.
                const QString path = QString::fromUtf8(requestLine.value(1));
                m_paths.append(path);
                if (!m_silent)
                    answer(socket, path);
            });
            // The socket is deleted once it disconnects, whether the peer closes it or `answer`
            // does.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LocalHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LocalHttpServer::setResponse(int status, const QByteArray& body)
{
    m_status = status;
    m_body = body;
    // The Location header is cleared so that a plain response set after a redirect carries none.
    m_location.clear();
}

void LocalHttpServer::setRedirect(int status, const QString& location)
{
    m_status = status;
    m_body.clear();
    m_location = location.toUtf8();
}

void LocalHttpServer::setRedirect(const QString& path, int status, const QString& location)
{
    m_redirects.insert(path, {status, location.toUtf8()});
}

// The per-path lookup uses the path exactly as requested, query included. "Connection: close" and
// the disconnect after the write mark where a body without Content-Length ends.
void LocalHttpServer::answer(QTcpSocket* socket, const QString& path)
{
    const auto redirect = m_redirects.constFind(path);
    const bool redirects = redirect != m_redirects.cend();
    const QByteArray location = redirects ? redirect->location : m_location;
    const QByteArray body = redirects ? QByteArray() : m_body;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(redirects ? redirect->status : m_status) +
                          " Canned\r\n"
                          "Content-Type: application/json\r\n"
                          "Connection: close\r\n";
    if (!location.isEmpty())
        response += "Location: " + location + "\r\n";
    if (m_sendsLength)
        response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "\r\n" + body;
    socket->write(response);
    socket->disconnectFromHost();
}

QString LocalHttpServer::refusedUrl()
{
    // Binding port 0 and closing again yields a port that was free a moment ago, with nothing
    // listening on it now.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/document").arg(port);
}

QString LocalHttpServer::loopbackUnavailable()
{
    // The static lambda runs once per process, so every later call returns the same reason.
    static const QString why = [] {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost))
            return QStringLiteral("the loopback interface is down: cannot listen on 127.0.0.1 (%1)")
                .arg(server.errorString());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        // A loopback connection is made, or refused, at once; the wait is
        // only a bound for a system that drops it.
        if (!client.waitForConnected(2000))
            return QStringLiteral("the loopback interface is down: cannot connect to 127.0.0.1 (%1)")
                .arg(client.errorString());
        return QString();
    }();
    return why;
}
