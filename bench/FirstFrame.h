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

    /// Called the moment the frame is noted as finished.
    void setOnFinished(std::function<void()> then) { m_onFinished = std::move(then); }

    /// Runs the event loop until the frame is finished, at most `seconds`.
    bool wait(double seconds)
    {
        if (!finished()) {
            QEventLoop loop;
            QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
            m_loop = &loop;
            loop.exec();
            m_loop = nullptr;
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
            // Handled once the frame this paint belongs to has been drawn,
            // ahead of what else waits for the frame to end (the game reads
            // its story right after the main menu's first frame).
            QCoreApplication::postEvent(this, new QEvent(finishedEvent), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != finishedEvent)
            return QObject::event(event);
        m_finishedAt = monotonicNs();
        m_ms = m_clock.nsecsElapsed() / 1e6;
        if (m_onFinished)
            m_onFinished();
        if (m_loop)
            m_loop->quit();
        return true;
    }

private:
    static constexpr QEvent::Type finishedEvent = QEvent::Type(QEvent::User + 1);
    std::function<bool(const QWidget*)> m_wanted;
    std::function<void()> m_onFinished;
    QElapsedTimer m_clock;
    bool m_painted = false;
    QEventLoop* m_loop = nullptr;
    double m_ms = -1;
    qint64 m_finishedAt = 0;
};

} // namespace firstframe
