/*
 * Keeps one clock for animations and delays, stored as tasks in a map ordered by id. In realtime
 * mode a 16 ms precise timer measures wall time and calls tick(); in manual mode only advance()
 * and settle() move the clock. Each tick moves m_now, hands eased progress to tasks that have
 * started, then ends tasks that fell due through finish(), and finally emits frame().
 * ensureTimer() wakes the timer when tasks or frame listeners appear, and tick() puts it to sleep
 * when both are gone.
 */
#include "Animator.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

double applyCurve(Curve curve, double t)
{
    // Clamping keeps every curve on its formula; t = 1.3 gives exactly 1 for each of them.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Curve::Linear:
        return t;
    case Curve::EaseIn:
        return t * t;
    case Curve::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case Curve::EaseInOut:
        // The two halves meet at t = 0.5: 2 * 0.25 = 0.5 and 1 - 1 / 2 = 0.5.
        return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Curve::Spring: {
        if (t >= 1)
            return 1;
        // An under-damped spring that has all but settled at t = 1.
        const double damping = 6.0, frequency = 14.0;
        // The value overshoots while the cosine is negative: at t = 0.2, 1 - exp(-1.2) * cos(2.8)
        // is about 1.28. At t = 1 it is about 0.9997, so the early return above makes the end
        // exactly 1.
        return 1 - std::exp(-damping * t) * std::cos(frequency * t);
    }
    }
    // Reached only for a value outside the enumerators.
    return t;
}

Animator& Animator::shared()
{
    // Built on first use.
    static Animator animator;
    return animator;
}

Animator::Animator()
{
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const qint64 wall = QDateTime::currentMSecsSinceEpoch();
        // Time that went backwards counts as 0, and a stall counts as at most 0.1 s: a 2 s hang
        // moves the clock only 0.1 s.
        const double dt = m_lastWall < 0 ? frameSeconds : std::clamp((wall - m_lastWall) / 1000.0, 0.0, 0.1);
        m_lastWall = wall;
        tick(dt);
    });
}

void Animator::setMode(Mode mode)
{
    m_mode = mode;
    // Back in realtime, the timer restarts only if work is pending.
    if (mode == Mode::Manual)
        m_timer.stop();
    else
        ensureTimer();
}

void Animator::ensureTimer()
{
    if (m_mode != Mode::Realtime)
        return;
    // Resetting m_lastWall before the start keeps the time the timer slept out of the first dt.
    if ((!m_tasks.empty() || m_frameListeners > 0) && !m_timer.isActive()) {
        m_lastWall = QDateTime::currentMSecsSinceEpoch();
        m_timer.start();
    }
}

Animator::Id Animator::animate(QObject* owner, const QString& key, double seconds, Update update,
                               Completion done, Curve curve, double delay)
{
    // Ids are gathered first because finish() erases from the map and runs callbacks that may add
    // tasks to it.
    if (!key.isEmpty() && owner) {
        // A newer animation of the same property supersedes the older one,
        // which hears about it once, with false.
        std::vector<Id> superseded;
        for (const auto& [id, task] : m_tasks) {
            if (!task.isDelay && task.owner == owner && task.key == key)
                superseded.push_back(id);
        }
        // The superseded task gets done(false) and no final update(1.0).
        for (Id id : superseded)
            finish(id, false);
    }
    Task task;
    task.owner = owner;
    task.hadOwner = owner != nullptr;
    task.key = key;
    // Worked example: at m_now = 2 with delay 0.5 and seconds 1, progress runs from 2.5 and the
    // task falls due at 3.5. Negative values count as 0.
    task.start = m_now + std::max(0.0, delay);
    task.duration = std::max(0.0, seconds);
    task.update = std::move(update);
    task.done = std::move(done);
    task.curve = curve;
    // Ids only grow, so map order is creation order; tick() relies on this for ties.
    const Id id = m_nextId++;
    m_tasks.emplace(id, std::move(task));
    ensureTimer();
    return id;
}

Animator::Id Animator::after(QObject* owner, double seconds, std::function<void()> fn)
{
    Task task;
    task.owner = owner;
    task.hadOwner = owner != nullptr;
    // A delay has duration 0 and falls due at its start. With 0 seconds it fires on the next tick,
    // once dt has moved m_now past the start.
    task.start = m_now + std::max(0.0, seconds);
    task.isDelay = true;
    task.fire = std::move(fn);
    const Id id = m_nextId++;
    m_tasks.emplace(id, std::move(task));
    ensureTimer();
    return id;
}

void Animator::finish(Id id, bool finished)
{
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    // The task is moved out and erased before any callback runs. A callback can then change the
    // map freely, and a nested finish() of the same id returns early.
    Task task = std::move(it->second);
    m_tasks.erase(it);
    // The QPointer went null with its owner, so the task is dropped without callbacks.
    if (task.hadOwner && !task.owner)
        return;
    if (task.isDelay) {
        if (finished && task.fire)
            task.fire();
        return;
    }
    // The final update(1.0) comes only on a natural end, so the property stops exactly on its end
    // value.
    if (finished && task.update)
        task.update(1.0);
    if (task.done)
        task.done(finished);
}

void Animator::cancel(Id id, bool runCompletion)
{
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    // Delays have no completion, so for them runCompletion changes nothing.
    if (runCompletion && !it->second.isDelay) {
        finish(id, false);
        return;
    }
    m_tasks.erase(it);
}

void Animator::cancelAll(QObject* owner)
{
    for (auto it = m_tasks.begin(); it != m_tasks.end();) {
        // Tasks whose owner has died compare equal to nullptr, so cancelAll(nullptr) also removes
        // them, together with ownerless tasks.
        if (it->second.owner == owner)
            it = m_tasks.erase(it);
        else
            ++it;
    }
}

bool Animator::isRunning(Id id) const
{
    return m_tasks.count(id) != 0;
}

bool Animator::isRunning(QObject* owner, const QString& key) const
{
    // Delays never count. An empty key matches tasks that were started with an empty key.
    return std::any_of(m_tasks.begin(), m_tasks.end(), [&](const auto& entry) {
        return !entry.second.isDelay && entry.second.owner == owner && entry.second.key == key;
    });
}

void Animator::tick(double dt)
{
    m_now += dt;
    // Work on a snapshot: callbacks may start or cancel tasks.
    std::vector<Id> due;
    std::vector<Id> running;
    for (const auto& [id, task] : m_tasks) {
        if (task.hadOwner && !task.owner) {
            due.push_back(id); // dropped silently by finish()
        } else if (m_now >= task.start + task.duration - 1e-9) {
            due.push_back(id);
        } else if (!task.isDelay && m_now >= task.start) {
            running.push_back(id);
        }
    }
    for (Id id : running) {
        auto it = m_tasks.find(id);
        if (it == m_tasks.end() || !it->second.update)
            continue;
        const Task& task = it->second;
        // Worked example: start 1, duration 2, m_now 2 gives t = 0.5. A zero duration would
        // already be due, so the guard only avoids dividing by zero.
        const double t = task.duration > 0 ? (m_now - task.start) / task.duration : 1.0;
        // The copy keeps the function alive if the callback erases its own task.
        auto update = task.update; // the callback may cancel this very task
        update(applyCurve(task.curve, t));
    }
    // Complete in the order things fell due, then creation order.
    std::stable_sort(due.begin(), due.end(), [this](Id a, Id b) {
        const auto ia = m_tasks.find(a), ib = m_tasks.find(b);
        const double ta = ia == m_tasks.end() ? 0 : ia->second.start + ia->second.duration;
        const double tb = ib == m_tasks.end() ? 0 : ib->second.start + ib->second.duration;
        return ta < tb;
    });
    for (Id id : due)
        finish(id, true);

    // Emitted after completions, so frame handlers see this tick's ends.
    Q_EMIT frame(dt);

    if (m_tasks.empty() && m_frameListeners == 0)
        m_timer.stop();
}

void Animator::advance(double seconds)
{
    double left = seconds;
    // The tiny bound keeps rounding residue from adding an extra tick. advance(0.04) ticks 1/60,
    // 1/60, then about 0.0067.
    while (left > 1e-12) {
        const double step = std::min(frameSeconds, left);
        tick(step);
        left -= step;
    }
}

void Animator::settle(double limit)
{
    double spent = 0;
    // Frame listeners do not keep this loop going. The limit stops delays that keep rescheduling:
    // 30 s is at most 1800 frames.
    while (!m_tasks.empty() && spent < limit) {
        advance(frameSeconds);
        spent += frameSeconds;
    }
}

FrameListener::FrameListener()
{
    Animator& animator = Animator::shared();
    // The count keeps tick() from stopping the timer while listeners live.
    ++animator.m_frameListeners;
    animator.ensureTimer();
}

FrameListener::~FrameListener()
{
    // The timer keeps running until the next tick finds no tasks and no listeners.
    --Animator::shared().m_frameListeners;
}
