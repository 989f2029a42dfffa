#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

/// Timing curves for animations.
enum class Curve {
    Linear,
    EaseInOut, // the platform default
    EaseIn,
    EaseOut,
    Spring, // a quick overshoot that settles, for pop-ups
};

/// Eased progress for a linear progress t in [0, 1].
double applyCurve(Curve curve, double t);

/// The one clock behind every animation, delay and scene action in the game.
///
/// An animation belongs to an owner object: when the owner is destroyed the
/// animation stops and its completion is never called, so a completion can
/// never reach a deleted object. Otherwise a completion runs exactly once:
/// with `true` when the animation reaches its end, with `false` when a newer
/// animation with the same owner and key supersedes it, or when it is
/// cancelled with `runCompletion`.
///
/// Tests switch the clock to manual mode and move time with `advance()`, so
/// that typewriters, fades, delays and scene actions step deterministically.
class Animator : public QObject {
    Q_OBJECT
public:
    using Id = quint64;
    using Update = std::function<void(double eased)>;
    using Completion = std::function<void(bool finished)>;

    static Animator& shared();

    /// Runs `update` with the eased progress on every frame for `seconds`
    /// (after `delay`), the last call with exactly 1.0. An empty `key` never
    /// supersedes anything.
    Id animate(QObject* owner, const QString& key, double seconds, Update update, Completion done = {},
               Curve curve = Curve::EaseInOut, double delay = 0);

    /// Calls `fn` once, `seconds` from now (0: on the next turn of the clock).
    Id after(QObject* owner, double seconds, std::function<void()> fn);

    /// Stops an animation or delay. Its completion runs (with false) only
    /// when `runCompletion` is set.
    void cancel(Id id, bool runCompletion = false);
    /// Stops everything `owner` has running (completions are dropped).
    void cancelAll(QObject* owner);
    bool isRunning(Id id) const;
    bool isRunning(QObject* owner, const QString& key) const;

    /// Seconds since the clock started (moves only by advance() in manual mode).
    double now() const { return m_now; }

    enum class Mode { Realtime, Manual };
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    /// Manual mode: moves time forward in frame-sized steps, running every
    /// frame callback, update and completion that falls due.
    void advance(double seconds);
    /// Manual mode: advances until nothing but repeating work is left, or at
    /// most `limit` seconds.
    void settle(double limit = 30);
    /// True when any animation or delay is pending.
    bool hasPending() const { return !m_tasks.empty(); }

    static constexpr double frameSeconds = 1.0 / 60.0;

Q_SIGNALS:
    /// Every frame, with the seconds since the last frame. Scenes run their
    /// actions on it.
    void frame(double seconds);

private:
    Animator();
    struct Task {
        QPointer<QObject> owner;
        bool hadOwner = false;
        QString key;
        double start = 0;    // when progress starts counting
        double duration = 0; // 0 for a delay or an instant animation
        Update update;
        Completion done;
        Curve curve = Curve::Linear;
        bool isDelay = false;
        std::function<void()> fire; // delays
    };
    void tick(double dt);
    void ensureTimer();
    void finish(Id id, bool finished);

    std::map<Id, Task> m_tasks;
    Id m_nextId = 1;
    double m_now = 0;
    Mode m_mode = Mode::Realtime;
    QTimer m_timer;
    qint64 m_lastWall = -1;
    int m_frameListeners = 0;

    friend class FrameListener;
};

/// Keeps the clock ticking while it lives (scenes with running actions hold
/// one); without listeners or tasks the timer sleeps.
class FrameListener {
public:
    FrameListener();
    ~FrameListener();
    FrameListener(const FrameListener&) = delete;
    FrameListener& operator=(const FrameListener&) = delete;
};
