#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTest>

/// Skips the test function, with the reason, when this machine's loopback
/// interface cannot carry the network tests (some build chroots run with
/// it down).
#define SKIP_WITHOUT_LOOPBACK()                                                                               \
    do {                                                                                                      \
        const QString loopbackDown = LocalHttpServer::loopbackUnavailable();                                  \
        if (!loopbackDown.isEmpty())                                                                          \
            QSKIP(qPrintable(loopbackDown));                                                                  \
    } while (false)

/// A tiny HTTP/1.1 server on 127.0.0.1 for the network tests: it answers
/// every request with one canned response (or, for a path given one, with
/// a redirect), or holds every request without ever answering. Built into
/// the test suites only, never into the game.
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
    /// Answers requests for `path` (with its query) with a redirect to
    /// `location`, written as given: absolute or relative.
    void setRedirect(const QString& path, int status, const QString& location);
    /// Without a length, the body ends when the connection closes.
    void setSendsLength(bool sendsLength) { m_sendsLength = sendsLength; }
    /// Accepts requests and never answers them.
    void setSilent(bool silent) { m_silent = silent; }

    /// Requests received in full.
    int requestCount() const { return m_requests; }
    /// The last complete request: request line, headers and body.
    QByteArray lastRequest() const { return m_lastRequest; }
    /// The path (with its query) of every complete request, in order.
    const QStringList& requestedPaths() const { return m_paths; }

    /// An address on this machine where nothing listens.
    static QString refusedUrl();

    /// Why no test can talk to 127.0.0.1 here; empty when one can. Decided
    /// once per process, at once, by listening on 127.0.0.1 and connecting
    /// to that.
    static QString loopbackUnavailable();

private:
    void answer(QTcpSocket* socket, const QString& path);

    QTcpServer m_server;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_location; // sent as the Location header when not empty
    struct Redirect {
        int status;
        QByteArray location;
    };
    QHash<QString, Redirect> m_redirects; // by path
    QStringList m_paths;
    bool m_sendsLength = true;
    bool m_silent = false;
    int m_requests = 0;
    QByteArray m_lastRequest;
};
