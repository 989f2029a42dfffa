/*
 * Turns an Action into a tree of runners: create() picks a runner class by the action's kind, and
 * the sequence, group and repeat runners build their members' runners the same way, all sharing
 * one Context. The owner calls step() on the root each frame with the frame's seconds. Timed
 * runners read their start values on their first step and then write the node's property from
 * eased progress. When a runner finishes it returns the seconds it did not use, and a sequence or
 * repeat hands those on to the next member. After each member's step the composites check the
 * Context and return -1 once the run is stopped or the node is gone; relative moves and turns add
 * what they did to Context.moved and Context.turned.
 */
#include "ActionRunner.h"

#include "SceneNode.h"
#include "SpriteNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Frame times are sums of floating-point steps; an action that is within a
// nanosecond of its end has ended, so it does not linger for one more frame.
constexpr double kEpsilon = 1e-9;
// A forever loop around something almost instant must still give the frame
// back: it goes through at most this many simple actions a frame.
constexpr qint64 kMaxStepsPerFrame = 10000;

using Context = ActionRunner::Context;

// How many simple actions one round of `action` goes through, counted up to
// kMaxStepsPerFrame.
qint64 stepsOf(const Action& action)
{
    // Example: a sequence of a moveBy and a wait counts 2, and repeat(that, 3) counts 6. Every sum
    // and product is clamped as it is made, so deep nesting stays at the cap. An empty repeat
    // counts as one step, and a forever loop counts only one round.
    switch (action.kind()) {
    case Action::Kind::Sequence:
    case Action::Kind::Group: {
        qint64 steps = 0;
        for (const Action& member : action.members())
            steps = std::min(kMaxStepsPerFrame, steps + stepsOf(member));
        return steps;
    }
    case Action::Kind::Repeat:
        return action.members().isEmpty()
                   ? 1
                   : std::min(kMaxStepsPerFrame, qint64(action.count()) * stepsOf(action.members().first()));
    case Action::Kind::RepeatForever:
        return action.members().isEmpty() ? 1 : stepsOf(action.members().first());
    default:
        return 1;
    }
}

/// An action that runs for a while and sets a node's property from its progress.
class TimedRunner : public ActionRunner {
public:
    TimedRunner(std::shared_ptr<Context> context, double duration, Curve curve)
        : ActionRunner(std::move(context)), m_duration(duration), m_curve(curve)
    {
    }

    // begin() runs on the first step, not in the constructor, so a member of a sequence reads the
    // node as the earlier members left it.
    double step(double seconds) override
    {
        if (!isLive())
            return -1;
        if (!m_started) {
            m_started = true;
            begin();
        }
        m_elapsed += seconds;
        // A zero or negative duration ends on the first step and hands back all the seconds.
        // Example: duration 1, elapsed 0.98, a step of 0.05 makes 1.03, so the end value is
        // written and 0.03 is returned.
        if (m_duration <= 0 || m_elapsed >= m_duration - kEpsilon) {
            // The end value is set outright, never reached by arithmetic, so
            // loops and reversals land exactly where they should.
            apply(1.0, true);
            // Clamped to zero because an end reached within kEpsilon short of the duration would
            // otherwise return a tiny negative number, which callers read as still running.
            return std::max(0.0, m_elapsed - m_duration);
        }
        // Progress here is strictly below 1, so the end value is only ever written by the branch
        // above.
        apply(applyCurve(m_curve, m_elapsed / m_duration), false);
        return -1;
    }

protected:
    virtual void begin() {}
    virtual void apply(double progress, bool atEnd) = 0;
    double elapsed() const { return m_elapsed; }

private:
    double m_duration;
    Curve m_curve;
    double m_elapsed = 0;
    bool m_started = false;
};

// Only lets time pass; it writes nothing to the node.
class WaitRunner : public TimedRunner {
public:
    using TimedRunner::TimedRunner;

protected:
    void apply(double, bool) override {}
};

class MoveToRunner : public TimedRunner {
public:
    MoveToRunner(std::shared_ptr<Context> context, const Action& action)
        : TimedRunner(std::move(context), action.duration(), action.curve()), m_to(action.point()),
          m_axes(action.axes())
    {
    }

protected:
    // The start is taken when the move begins, so the same action can be run from anywhere.
    void begin() override { m_from = node()->position(); }
    void apply(double progress, bool atEnd) override
    {
        // Only the axes this move owns are written; another action may be
        // moving the other one.
        QPointF position = node()->position();
        // Example: moveToX leaves y alone, so a concurrent vertical move keeps its effect.
        if (m_axes & Action::AxisX)
            position.setX(atEnd ? m_to.x() : m_from.x() + (m_to.x() - m_from.x()) * progress);
        if (m_axes & Action::AxisY)
            position.setY(atEnd ? m_to.y() : m_from.y() + (m_to.y() - m_from.y()) * progress);
        node()->setPosition(position);
    }

private:
    QPointF m_to;
    int m_axes;
    QPointF m_from;
};

class MoveByRunner : public TimedRunner {
public:
    MoveByRunner(std::shared_ptr<Context> context, const Action& action)
        : TimedRunner(std::move(context), action.duration(), action.curve()), m_offset(action.point())
    {
    }

protected:
    void begin() override { m_origin = m_written = node()->position(); }
    void apply(double progress, bool atEnd) override
    {
        // Positions are computed from the origin rather than accumulated, so
        // a move ends exactly one offset away. Whatever else moved the node
        // meanwhile shifts the origin, so concurrent moves still add up.
        const QPointF before = node()->position();
        // Example: origin (0,0), offset (10,0), last written (5,0). If another action moved the
        // node to (5,3), the origin becomes (0,3) and progress 0.6 writes (6,3).
        m_origin += before - m_written;
        node()->setPosition(atEnd ? m_origin + m_offset : m_origin + m_offset * progress);
        m_written = node()->position();
        // Counts what the node reports after the write, minus what it was just before, so only
        // this runner's own share is recorded.
        context()->moved += m_written - before;
    }

private:
    QPointF m_offset;
    QPointF m_origin;
    QPointF m_written;
};

class RotateByRunner : public TimedRunner {
public:
    RotateByRunner(std::shared_ptr<Context> context, const Action& action)
        : TimedRunner(std::move(context), action.duration(), action.curve()), m_degrees(action.value())
    {
    }

protected:
    // Same scheme as MoveByRunner, in degrees: rotations by other actions shift the origin, and
    // only this run's turning is added to context()->turned.
    void begin() override { m_origin = m_written = node()->zRotation(); }
    void apply(double progress, bool atEnd) override
    {
        const qreal before = node()->zRotation();
        m_origin += before - m_written;
        node()->setZRotation(atEnd ? m_origin + m_degrees : m_origin + m_degrees * progress);
        m_written = node()->zRotation();
        context()->turned += m_written - before;
    }

private:
    qreal m_degrees;
    qreal m_origin = 0;
    qreal m_written = 0;
};

class FadeRunner : public TimedRunner {
public:
    FadeRunner(std::shared_ptr<Context> context, const Action& action)
        : TimedRunner(std::move(context), action.duration(), action.curve()), m_to(action.value())
    {
    }

protected:
    // Fade in, fade out and fade to alpha all fade from the alpha found at begin to value(); the
    // default of 1 is replaced before it is used.
    void begin() override { m_from = node()->alpha(); }
    void apply(double progress, bool atEnd) override
    {
        node()->setAlpha(atEnd ? m_to : m_from + (m_to - m_from) * progress);
    }

private:
    qreal m_to;
    qreal m_from = 1;
};

class ScaleToRunner : public TimedRunner {
public:
    ScaleToRunner(std::shared_ptr<Context> context, const Action& action)
        : TimedRunner(std::move(context), action.duration(), action.curve()), m_to(action.value())
    {
    }

protected:
    // Each axis starts from its own scale but both end on the same value. Example: x 2 and y 1
    // scaled to 0.5 meet at 0.5.
    void begin() override
    {
        m_fromX = node()->xScale();
        m_fromY = node()->yScale();
    }
    void apply(double progress, bool atEnd) override
    {
        node()->setXScale(atEnd ? m_to : m_fromX + (m_to - m_fromX) * progress);
        node()->setYScale(atEnd ? m_to : m_fromY + (m_to - m_fromY) * progress);
    }

private:
    qreal m_to;
    qreal m_fromX = 1;
    qreal m_fromY = 1;
};

class TexturesRunner : public TimedRunner {
public:
    // The curve is forced to linear because the frame index comes from elapsed() directly, not
    // from progress.
    TexturesRunner(std::shared_ptr<Context> context, const Action& action)
        : TimedRunner(std::move(context), action.duration(), Curve::Linear), m_textures(action.textures()),
          m_timePerFrame(action.timePerFrame())
    {
    }

protected:
    void apply(double, bool atEnd) override
    {
        auto* sprite = qobject_cast<SpriteNode*>(node());
        // On a node that is not a sprite, or with no textures, the action still takes its time but
        // shows nothing.
        if (!sprite || m_textures.isEmpty())
            return;
        const qsizetype last = m_textures.size() - 1;
        qsizetype index = last;
        // Example: timePerFrame 0.1 and an elapsed sum of 0.3 that came out just under 0.3 still
        // gives frame 3 thanks to kEpsilon. The index is clamped to the last frame, and the end
        // always shows the last frame.
        if (!atEnd && m_timePerFrame > 0)
            index = std::min(last, qsizetype(std::floor(elapsed() / m_timePerFrame + kEpsilon)));
        // The texture is set only when the frame index changes, not on every step.
        if (index != m_shown) {
            m_shown = index;
            sprite->setTexture(m_textures.at(index));
        }
    }

private:
    QStringList m_textures;
    double m_timePerFrame;
    qsizetype m_shown = -1;
};

/// Does its work at once and hands all the time on.
class InstantRunner : public ActionRunner {
public:
    InstantRunner(std::shared_ptr<Context> context, const Action& action)
        : ActionRunner(std::move(context)), m_action(action)
    {
    }

    // Returns all the seconds it was given, so a sequence goes straight on to its next member
    // within the same step. Whether the block stopped the run is checked by the caller.
    double step(double seconds) override
    {
        if (!isLive())
            return -1;
        SceneNode* target = node();
        switch (m_action.kind()) {
        case Action::Kind::Run:
            if (m_action.block()) {
                // A copy: the block may drop the last reference to the action.
                const auto block = m_action.block();
                block();
            }
            break;
        case Action::Kind::SetTexture:
            if (auto* sprite = qobject_cast<SpriteNode*>(target))
                sprite->setTexture(m_action.textures().value(0), m_action.resizes());
            break;
        case Action::Kind::Hide:
            target->setHidden(true);
            break;
        case Action::Kind::Unhide:
            target->setHidden(false);
            break;
        case Action::Kind::RemoveFromParent:
            target->removeFromParent();
            break;
        default:
            break;
        }
        return seconds;
    }

private:
    Action m_action;
};

class SequenceRunner : public ActionRunner {
public:
    SequenceRunner(std::shared_ptr<Context> context, const Action& action)
        : ActionRunner(std::move(context)), m_members(action.members())
    {
    }

    // Example: a 0.5 s move then a 1 s wait, stepped by 0.7: the move ends with 0.2 left, the wait
    // takes that 0.2, and -1 is returned. An empty sequence returns all its seconds at once.
    double step(double seconds) override
    {
        double left = seconds;
        while (m_index < m_members.size()) {
            // Members are started only when reached, so they pick up the
            // node as the previous members left it.
            if (!m_current)
                m_current = create(m_members.at(m_index), context());
            const double rest = m_current->step(left);
            if (!isLive() || rest < 0)
                return -1;
            // The finished runner is dropped before the index moves on, so a member that returns
            // the same leftover is never stepped twice.
            m_current.reset();
            ++m_index;
            left = rest;
        }
        return left;
    }

private:
    QList<Action> m_members;
    qsizetype m_index = 0;
    std::unique_ptr<ActionRunner> m_current;
};

class GroupRunner : public ActionRunner {
public:
    GroupRunner(std::shared_ptr<Context> context, const Action& action)
        : ActionRunner(std::move(context)), m_members(action.members())
    {
    }

    double step(double seconds) override
    {
        // All members are created together on the first step, so each reads the same starting
        // state of the node.
        if (!m_begun) {
            m_begun = true;
            for (const Action& member : m_members)
                m_running.push_back(create(member, context()));
        }
        // The group ends with its last member, which has the least time left over.
        double left = std::numeric_limits<double>::infinity();
        bool allDone = true;
        for (auto& runner : m_running) {
            if (!runner)
                continue;
            // Every member gets the whole step, not what others left over.
            const double rest = runner->step(seconds);
            if (!isLive())
                return -1;
            if (rest >= 0) {
                runner.reset();
                // Example: members of 0.3 s and 0.5 s stepped once by 0.6 return 0.3 and 0.1, so
                // the group hands on 0.1.
                left = std::min(left, rest);
            } else {
                allDone = false;
            }
        }
        if (!allDone)
            return -1;
        // Left stays infinite only when no member finished in this step, which for a finished
        // group means it had no members; the whole step is handed on.
        return std::isinf(left) ? seconds : left;
    }

private:
    QList<Action> m_members;
    std::vector<std::unique_ptr<ActionRunner>> m_running;
    bool m_begun = false;
};

class RepeatRunner : public ActionRunner {
public:
    // A repeat with no member repeats a default Action, which does nothing and takes no time. The
    // step count is at least 1, so the limit below always advances.
    RepeatRunner(std::shared_ptr<Context> context, const Action& action)
        : ActionRunner(std::move(context)), m_member(action.members().value(0)),
          m_memberDuration(m_member.duration()), m_memberSteps(std::max<qint64>(1, stepsOf(m_member))),
          m_forever(action.kind() == Action::Kind::RepeatForever), m_count(action.count())
    {
    }

    double step(double seconds) override
    {
        double left = seconds;
        qint64 loops = 0;
        // A count of zero or less never enters the loop and hands back all the seconds.
        while (m_forever || m_done < m_count) {
            if (!m_current)
                m_current = create(m_member, context());
            const double rest = m_current->step(left);
            if (!isLive() || rest < 0)
                return -1;
            m_current.reset();
            ++m_done;
            left = rest;
            // A forever loop around something that takes no time runs once a frame.
            if (m_forever && (m_memberDuration <= 0 || ++loops * m_memberSteps >= kMaxStepsPerFrame))
                return -1;
        }
        return left;
    }

private:
    Action m_member;
    double m_memberDuration;
    qint64 m_memberSteps;
    bool m_forever;
    int m_count;
    int m_done = 0;
    std::unique_ptr<ActionRunner> m_current;
};

} // namespace

ActionRunner::ActionRunner(std::shared_ptr<Context> context) : m_context(std::move(context)) {}

ActionRunner::~ActionRunner() = default;

std::unique_ptr<ActionRunner> ActionRunner::create(const Action& action, std::shared_ptr<Context> context)
{
    using Kind = Action::Kind;
    switch (action.kind()) {
    case Kind::MoveTo:
        return std::make_unique<MoveToRunner>(std::move(context), action);
    case Kind::MoveBy:
        return std::make_unique<MoveByRunner>(std::move(context), action);
    case Kind::FadeIn:
    case Kind::FadeOut:
    case Kind::FadeAlphaTo:
        return std::make_unique<FadeRunner>(std::move(context), action);
    case Kind::ScaleTo:
        return std::make_unique<ScaleToRunner>(std::move(context), action);
    case Kind::RotateBy:
        return std::make_unique<RotateByRunner>(std::move(context), action);
    case Kind::Wait:
        // Waits always advance linearly, whatever curve they were given.
        return std::make_unique<WaitRunner>(std::move(context), action.duration(), Curve::Linear);
    case Kind::AnimateTextures:
        return std::make_unique<TexturesRunner>(std::move(context), action);
    case Kind::Sequence:
        return std::make_unique<SequenceRunner>(std::move(context), action);
    case Kind::Group:
        return std::make_unique<GroupRunner>(std::move(context), action);
    case Kind::Repeat:
    case Kind::RepeatForever:
        return std::make_unique<RepeatRunner>(std::move(context), action);
    case Kind::Run:
    case Kind::SetTexture:
    case Kind::Hide:
    case Kind::Unhide:
    case Kind::RemoveFromParent:
        return std::make_unique<InstantRunner>(std::move(context), action);
    }
    // A kind missing from the switch runs as a wait of no time, which ends on its first step.
    return std::make_unique<WaitRunner>(std::move(context), 0.0, Curve::Linear);
}
