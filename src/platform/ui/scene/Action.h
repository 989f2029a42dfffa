#pragma once

#include "platform/ui/Animator.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

/// A description of something a node does over time: move, fade, scale,
/// turn, wait, flip pictures, or call code; composed with sequence, group and
/// repeat. An Action is an immutable value and can be run on any number of
/// nodes; each run captures its own starting values when it starts.
class Action {
public:
    enum class Kind {
        MoveTo,
        MoveBy,
        FadeIn,
        FadeOut,
        FadeAlphaTo,
        ScaleTo,
        RotateBy,
        Wait,
        Sequence,
        Group,
        Repeat,
        RepeatForever,
        Run,
        SetTexture,
        AnimateTextures,
        Hide,
        Unhide,
        RemoveFromParent,
    };
    /// Which coordinates a MoveTo sets.
    enum Axis { AxisX = 1, AxisY = 2, AxisXY = AxisX | AxisY };

    /// Does nothing and takes no time.
    Action();

    static Action moveTo(const QPointF& position, double seconds);
    static Action moveToX(qreal x, double seconds);
    static Action moveBy(qreal dx, qreal dy, double seconds);
    static Action fadeIn(double seconds);
    static Action fadeOut(double seconds);
    static Action fadeAlphaTo(qreal alpha, double seconds);
    static Action scaleTo(qreal scale, double seconds);
    static Action rotateBy(qreal degrees, double seconds);
    static Action wait(double seconds);
    static Action sequence(const QList<Action>& actions);
    /// Runs all at once; lasts as long as its longest member.
    static Action group(const QList<Action>& actions);
    static Action repeat(const Action& action, int count);
    static Action repeatForever(const Action& action);
    static Action run(std::function<void()> block);
    static Action setTexture(const QString& image, bool resize = false);
    static Action animateTextures(const QStringList& images, double timePerFrame);
    static Action hide();
    static Action unhide();
    static Action removeFromParent();

    /// The action that undoes this one where that makes sense: a move by
    /// (dx, dy) reverses to a move by (-dx, -dy), a sequence plays its
    /// reversed members backwards, a fade in becomes a fade out. Absolute
    /// changes (moveTo, fadeAlphaTo, scaleTo), waits and code blocks reverse
    /// to themselves.
    Action reversed() const;
    /// Seconds until it ends; infinity for repeatForever.
    double duration() const;
    /// True when it is or holds a repeat: a loop around where it started.
    bool repeats() const;
    /// The same action with another timing curve. On a sequence, group or
    /// repeat the curve applies to each of its members.
    Action withTiming(Curve curve) const;

    // What the action is made of, for the code that runs it.
    Kind kind() const;
    Curve curve() const;
    int axes() const;
    QPointF point() const; // MoveTo target, MoveBy offset
    qreal value() const;   // alpha, scale or degrees
    int count() const;     // Repeat
    const QList<Action>& members() const;
    const QStringList& textures() const;
    double timePerFrame() const;
    bool resizes() const; // SetTexture
    const std::function<void()>& block() const;

private:
    struct Data;
    explicit Action(std::shared_ptr<const Data> data);
    static Data timed(Kind kind, double seconds);
    static Action make(Data data);

    std::shared_ptr<const Data> d;
};
