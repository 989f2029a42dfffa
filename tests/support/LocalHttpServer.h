#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

/// A tiny HTTP/1.1 server on 127.0.0.1 for the network tests: it answers
/// every request with one canned response, or holds every request without
/// ever answering. Built into the test suites only, never into the game.
class LocalHttpServer {
public:
    /// Listens on a free port at once.
    LocalHttpServer();

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    /// The address of a document on this server.
    QString url(const QString& path = QStringLiteral("/document")) const;

    void setResponse(int status, const QByteArray& body);
    /// Answers every request with a redirect (an empty body).
    void setRedirect(int status, const QString& location);
    /// Without a length, the body ends when the connection closes.
    void setSendsLength(bool sendsLength) { m_sendsLength = sendsLength; }
    /// Accepts requests and never answers them.
    void setSilent(bool silent) { m_silent = silent; }

    /// Requests received in full.
    int requestCount() const { return m_requests; }
    /// The last complete request: request line, headers and body.
    QByteArray lastRequest() const { return m_lastRequest; }

    /// An address on this machine where nothing listens.
    static QString refusedUrl();

private:
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_location; // sent as the Location header when not empty
    bool m_sendsLength = true;
    bool m_silent = false;
    int m_requests = 0;
    QByteArray m_lastRequest;
};
