#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                received->append(socket->readAll());
                const qsizetype headerEnd = received->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                // A request is complete after its headers and the body they announce.
                qsizetype length = 0;
                for (const QByteArray& line : received->left(headerEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                if (received->size() < headerEnd + 4 + length)
                    return;
                m_lastRequest = received->left(headerEnd + 4 + length);
                received->clear();
                ++m_requests;
                if (!m_silent)
                    answer(socket);
            });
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
    m_location.clear();
}

void LocalHttpServer::setRedirect(int status, const QString& location)
{
    m_status = status;
    m_body.clear();
    m_location = location.toUtf8();
}

void LocalHttpServer::answer(QTcpSocket* socket)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) +
                          " Canned\r\n"
                          "Content-Type: application/json\r\n"
                          "Connection: close\r\n";
    if (!m_location.isEmpty())
        response += "Location: " + m_location + "\r\n";
    if (m_sendsLength)
        response += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    response += "\r\n" + m_body;
    socket->write(response);
    socket->disconnectFromHost();
}

QString LocalHttpServer::refusedUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/document").arg(port);
}
