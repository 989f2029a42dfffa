#pragma once

// Timing a first frame in a process started for it. The parent notes the
// monotonic clock just before it starts the child; the child notes it when
// the frame is finished, so the difference is the launch as a player
// waits for it: loading the executable and Qt's libraries, making the
// application, building and painting the window. The child also gives the
// time from its new QApplication, which leaves the loading out.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

namespace firstframe {

/// Nanoseconds on the monotonic clock, which every process on the machine
/// shares.
inline qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// Notes the first frame that paints a widget `wanted` accepts once it is
/// finished (the event loop is back from painting it).
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<bool(const QWidget*)> wanted) : m_wanted(std::move(wanted))
    {
        m_clock.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool finished() const { return m_ms >= 0; }
    /// Milliseconds from this object's making, or a negative number until
    /// the frame is finished.
    double milliseconds() const { return m_ms; }
    /// The monotonic clock when the frame was finished.
    qint64 finishedAtNs() const { return m_finishedAt; }

    /// Runs the event loop until the frame is finished, at most `seconds`.
    bool wait(double seconds)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!finished() && elapsed.elapsed() < seconds * 1000) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return finished();
    }

    /// What the parent reads: "<ms from the application> <monotonic ns at the frame>".
    int report() const
    {
        if (!finished())
            return 1;
        std::printf("%.3f %lld\n", m_ms, static_cast<long long>(m_finishedAt));
        return 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
            m_wanted(static_cast<QWidget*>(watched))) {
            m_painted = true;
            // Runs once the frame this paint belongs to has been drawn.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_finishedAt = monotonicNs();
                    m_ms = m_clock.nsecsElapsed() / 1e6;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<bool(const QWidget*)> m_wanted;
    QElapsedTimer m_clock;
    bool m_painted = false;
    double m_ms = -1;
    qint64 m_finishedAt = 0;
};

} // namespace firstframe
