#pragma once

#include <QString>

#include <atomic>
#include <memory>

class QThread;

/// An HTTP/1.1 server on 127.0.0.1 that answers its first request with a
/// chunked body that goes on until the client hangs up (or `limit` bytes,
/// so a test that goes wrong stays small). It runs on a thread of its own,
/// so it keeps sending while the test's main thread is busy, and counts what
/// the connection took. Given `trickleMs`, it sends one byte that often
/// instead, as a server that never quite stops answering. Built into the
/// test suites only.
class ChunkedHttpServer {
public:
    explicit ChunkedHttpServer(qint64 limit, int trickleMs = 0);
    ~ChunkedHttpServer();
    ChunkedHttpServer(const ChunkedHttpServer&) = delete;
    ChunkedHttpServer& operator=(const ChunkedHttpServer&) = delete;

    bool isListening() const { return m_port != 0; }
    QString url() const;

    /// Body bytes the connection has taken so far (handed to the system,
    /// not only queued).
    qint64 bytesSent() const { return m_sent; }
    /// True once the client closed the connection before the body ended.
    bool clientHungUp() const { return m_hungUp; }

    /// The answer waits, once the whole request is in, until released: a
    /// test can then start the body at a moment of its choosing.
    void holdTheAnswer() { m_hold = true; }
    bool requestReceived() const { return m_requestIn; }
    void releaseTheAnswer() { m_hold = false; }

private:
    void serve();

    const qint64 m_limit;
    const int m_trickleMs;
    std::atomic<quint16> m_port{0};
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_hungUp{false};
    std::atomic<bool> m_hold{false};
    std::atomic<bool> m_requestIn{false};
    std::atomic<bool> m_stop{false};
    std::unique_ptr<QThread> m_thread;
};
