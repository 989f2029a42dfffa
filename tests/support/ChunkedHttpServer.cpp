/*
 * Runs a one-connection local HTTP server on a thread of its own. The constructor starts the
 * thread and blocks until it has a port or has failed to listen. The thread reads one whole
 * request, waits while the answer is held, then streams a chunked body of 'x' bytes until the
 * limit, a hang-up or a stop. The threads share only the atomic members, and every wait in the
 * thread is bounded by the poll interval, so the destructor's stop flag is seen quickly.
 */
#include "ChunkedHttpServer.h"

#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

constexpr qsizetype kChunkBytes = 16 * 1024;
// Short waits, so the thread notices a stop request promptly.
constexpr int kPollMs = 20;

} // namespace

ChunkedHttpServer::ChunkedHttpServer(qint64 limit, int trickleMs) : m_limit(limit), m_trickleMs(trickleMs)
{
    // The semaphore lives on the constructor's stack, which is why the constructor must not return
    // before the thread releases it.
    QSemaphore listening;
    m_thread.reset(QThread::create([this, &listening] {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost))
            m_port = server.serverPort();
        // Released whether or not listen succeeded, so a failed listen leaves the port at 0 and
        // isListening() false instead of hanging the constructor.
        listening.release();
        if (!server.isListening())
            return;
        while (!m_stop && !server.waitForNewConnection(kPollMs)) {
        }
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        if (!socket)
            return;
        // The whole request, its body too (an upload's), as servers read it.
        QByteArray request;
        // Headers ending at offset 100 with Content-Length 20 make the request whole at 124 bytes.
        // A request without that header counts as length 0.
        const auto whole = [&request] {
            const qsizetype headerEnd = request.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return false;
            qsizetype length = 0;
            for (const QByteArray& line : request.left(headerEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            return request.size() >= headerEnd + 4 + length;
        };
        while (!m_stop && !whole() && socket->state() == QAbstractSocket::ConnectedState) {
            if (socket->waitForReadyRead(kPollMs))
                request += socket->readAll();
        }
        // Set before the hold loop, so a test that held the answer can wait on requestReceived()
        // and then release it.
        m_requestIn = true;
        while (m_hold && !m_stop)
            QThread::msleep(1);
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        socket->waitForBytesWritten(kPollMs);
        // With trickling, each chunk is "1\r\n", one 'x' and "\r\n", followed by a sleep of
        // trickleMs.
        const qsizetype chunkBytes = m_trickleMs > 0 ? 1 : kChunkBytes;
        const QByteArray chunk =
            QByteArray::number(chunkBytes, 16) + "\r\n" + QByteArray(chunkBytes, 'x') + "\r\n";
        qint64 queued = 0; // body bytes handed to the socket
        while (!m_stop) {
            if (socket->state() != QAbstractSocket::ConnectedState) {
                // Reached only before the final chunk goes out, so a body that ends normally
                // leaves clientHungUp() false.
                m_hungUp = true;
                return;
            }
            // Only a chunk or two waits in the socket's own buffer, so what
            // counts as sent is what the system took.
            if (socket->bytesToWrite() < 2 * chunk.size() && queued < m_limit) {
                socket->write(chunk);
                queued += chunkBytes;
            }
            socket->waitForBytesWritten(kPollMs);
            if (m_trickleMs > 0)
                QThread::msleep(m_trickleMs);
            // With 32768 bytes queued and 20000 still buffered, this gives 12768. qMin keeps the
            // result from going below zero.
            m_sent = queued - qMin<qint64>(queued, socket->bytesToWrite());
            // Ends only once the limit is queued and the socket's buffer has drained; "0\r\n\r\n"
            // is the zero-length chunk that closes the body.
            if (queued >= m_limit && socket->bytesToWrite() == 0) {
                socket->write("0\r\n\r\n");
                socket->waitForBytesWritten(kPollMs);
                socket->disconnectFromHost();
                return;
            }
        }
    }));
    m_thread->start();
    listening.acquire();
}

ChunkedHttpServer::~ChunkedHttpServer()
{
    m_stop = true;
    // Joining here means the lambda's captured this is never used after destruction.
    m_thread->wait();
}

QString ChunkedHttpServer::url() const
{
    // The thread never looks at the request line, so any path would get the same answer.
    return QStringLiteral("http://127.0.0.1:%1/document").arg(m_port);
}
