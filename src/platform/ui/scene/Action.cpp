/*
 * Builds immutable scene actions as values: each static factory fills one Data record and wraps it
 * in a shared const pointer, so copies of an Action share it and nothing changes it afterwards.
 * Composite kinds (sequence, group, repeat) hold their parts in members, which reversed(),
 * withTiming(), duration() and repeats() walk recursively. reversed() and withTiming() return new
 * Actions from a copied Data rather than touching the shared one. The accessors only read Data
 * back for whatever runs the actions.
 */
#include "Action.h"

#include <algorithm>
#include <limits>

// One record serves every kind; a kind reads only the fields its factory sets, and the rest keep
// these defaults.
struct Action::Data {
    Kind kind = Kind::Wait;
    Curve curve = Curve::Linear;
    int axes = AxisXY;
    QPointF point;
    qreal value = 0;
    int count = 0;
    QList<Action> members;
    QStringList textures;
    double seconds = 0;
    double timePerFrame = 0;
    bool resize = false;
    std::function<void()> block;
};

namespace {

// Negative durations become 0 as well, e.g. -1.5 gives 0.
double nonNegative(double seconds)
{
    // NaN fails every comparison, so it lands on 0 too.
    return seconds > 0 ? seconds : 0.0;
}

// Played backwards, easing in becomes easing out and the reverse; other curves are kept as they
// are.
Curve reversedCurve(Curve curve)
{
    switch (curve) {
    case Curve::EaseIn:
        return Curve::EaseOut;
    case Curve::EaseOut:
        return Curve::EaseIn;
    default:
        return curve;
    }
}

} // namespace

// A default Action is a zero-second Wait.
Action::Action() : d(std::make_shared<const Data>()) {}

Action::Action(std::shared_ptr<const Data> data) : d(std::move(data)) {}

// Instant and composite kinds pass 0 here; their duration comes from their members or frames
// instead.
Action::Data Action::timed(Kind kind, double seconds)
{
    Data data;
    data.kind = kind;
    data.seconds = nonNegative(seconds);
    return data;
}

Action Action::make(Data data)
{
    return Action(std::make_shared<const Data>(std::move(data)));
}

Action Action::moveTo(const QPointF& position, double seconds)
{
    Data data = timed(Kind::MoveTo, seconds);
    data.point = position;
    return make(std::move(data));
}

// Only the X axis is marked, so the y of 0 stored in point is not a target.
Action Action::moveToX(qreal x, double seconds)
{
    Data data = timed(Kind::MoveTo, seconds);
    data.axes = AxisX;
    data.point = QPointF(x, 0);
    return make(std::move(data));
}

Action Action::moveBy(qreal dx, qreal dy, double seconds)
{
    Data data = timed(Kind::MoveBy, seconds);
    data.point = QPointF(dx, dy);
    return make(std::move(data));
}

// value holds the target alpha: 1 here, while fadeOut keeps the default 0.
Action Action::fadeIn(double seconds)
{
    Data data = timed(Kind::FadeIn, seconds);
    data.value = 1;
    return make(std::move(data));
}

Action Action::fadeOut(double seconds)
{
    return make(timed(Kind::FadeOut, seconds));
}

Action Action::fadeAlphaTo(qreal alpha, double seconds)
{
    Data data = timed(Kind::FadeAlphaTo, seconds);
    // An alpha outside 0..1 is clamped, e.g. 1.4 gives 1.
    data.value = std::clamp<qreal>(alpha, 0, 1);
    return make(std::move(data));
}

Action Action::scaleTo(qreal scale, double seconds)
{
    Data data = timed(Kind::ScaleTo, seconds);
    data.value = scale;
    return make(std::move(data));
}

Action Action::rotateBy(qreal degrees, double seconds)
{
    Data data = timed(Kind::RotateBy, seconds);
    data.value = degrees;
    return make(std::move(data));
}

Action Action::wait(double seconds)
{
    return make(timed(Kind::Wait, seconds));
}

Action Action::sequence(const QList<Action>& actions)
{
    Data data = timed(Kind::Sequence, 0);
    data.members = actions;
    return make(std::move(data));
}

Action Action::group(const QList<Action>& actions)
{
    Data data = timed(Kind::Group, 0);
    data.members = actions;
    return make(std::move(data));
}

Action Action::repeat(const Action& action, int count)
{
    Data data = timed(Kind::Repeat, 0);
    // A negative count becomes 0, which duration() reports as 0 seconds.
    data.count = std::max(0, count);
    data.members = {action};
    return make(std::move(data));
}

Action Action::repeatForever(const Action& action)
{
    Data data = timed(Kind::RepeatForever, 0);
    data.members = {action};
    return make(std::move(data));
}

Action Action::run(std::function<void()> block)
{
    Data data = timed(Kind::Run, 0);
    data.block = std::move(block);
    return make(std::move(data));
}

Action Action::setTexture(const QString& image, bool resize)
{
    Data data = timed(Kind::SetTexture, 0);
    data.textures = {image};
    data.resize = resize;
    return make(std::move(data));
}

Action Action::animateTextures(const QStringList& images, double timePerFrame)
{
    Data data = timed(Kind::AnimateTextures, 0);
    data.textures = images;
    // Negative frame times become 0, so duration() is never negative.
    data.timePerFrame = nonNegative(timePerFrame);
    return make(std::move(data));
}

Action Action::hide()
{
    return make(timed(Kind::Hide, 0));
}

Action Action::unhide()
{
    return make(timed(Kind::Unhide, 0));
}

Action Action::removeFromParent()
{
    return make(timed(Kind::RemoveFromParent, 0));
}

// Relative kinds are negated (moveBy(10, -5) gives moveBy(-10, 5)), fades and hide swap kinds, and
// absolute targets such as moveTo, scaleTo and fadeAlphaTo keep their targets unchanged.
Action Action::reversed() const
{
    Data data = *d;
    data.curve = reversedCurve(d->curve);
    switch (d->kind) {
    case Kind::MoveBy:
        data.point = -d->point;
        break;
    case Kind::RotateBy:
        data.value = -d->value;
        break;
    case Kind::FadeIn:
        data.kind = Kind::FadeOut;
        data.value = 0;
        break;
    case Kind::FadeOut:
        data.kind = Kind::FadeIn;
        data.value = 1;
        break;
    case Kind::Hide:
        data.kind = Kind::Unhide;
        break;
    case Kind::Unhide:
        data.kind = Kind::Hide;
        break;
    case Kind::AnimateTextures:
        // The frames play in the opposite order, with the same time per frame.
        std::reverse(data.textures.begin(), data.textures.end());
        break;
    case Kind::Sequence:
    case Kind::Group:
    case Kind::Repeat:
    case Kind::RepeatForever:
        data.members.clear();
        for (const Action& member : d->members)
            data.members.append(member.reversed());
        // Only a sequence also reverses the order of its members; a group's members run together,
        // so their order does not matter.
        if (d->kind == Kind::Sequence)
            std::reverse(data.members.begin(), data.members.end());
        break;
    default:
        break;
    }
    return make(std::move(data));
}

// A sequence of 1 s followed by a group of 0.5 s and 2 s lasts 1 + max(0.5, 2) = 3 s.
double Action::duration() const
{
    switch (d->kind) {
    case Kind::Sequence: {
        double total = 0;
        for (const Action& member : d->members)
            total += member.duration();
        return total;
    }
    case Kind::Group: {
        double longest = 0;
        for (const Action& member : d->members)
            longest = std::max(longest, member.duration());
        return longest;
    }
    case Kind::Repeat:
        // The zero count is checked first because a member of infinite length times 0 would give
        // NaN; repeat() always stores exactly one member, so first() exists.
        return d->count == 0 ? 0.0 : d->members.first().duration() * d->count;
    case Kind::RepeatForever:
        // Infinity carries through any sequence sum or group maximum that contains it.
        return std::numeric_limits<double>::infinity();
    case Kind::AnimateTextures:
        // 4 frames at 0.1 s each last 0.4 s.
        return d->timePerFrame * double(d->textures.size());
    default:
        return d->seconds;
    }
}

// True when this action or any member at any depth repeats.
bool Action::repeats() const
{
    if (d->kind == Kind::Repeat || d->kind == Kind::RepeatForever)
        return true;
    return std::any_of(d->members.begin(), d->members.end(),
                       [](const Action& member) { return member.repeats(); });
}

// The curve goes to every nested member too, so a composite eases its parts alike.
Action Action::withTiming(Curve curve) const
{
    Data data = *d;
    data.curve = curve;
    if (!d->members.isEmpty()) {
        data.members.clear();
        for (const Action& member : d->members)
            data.members.append(member.withTiming(curve));
    }
    return make(std::move(data));
}

Action::Kind Action::kind() const
{
    return d->kind;
}
Curve Action::curve() const
{
    return d->curve;
}
int Action::axes() const
{
    return d->axes;
}
QPointF Action::point() const
{
    return d->point;
}
qreal Action::value() const
{
    return d->value;
}
int Action::count() const
{
    return d->count;
}
const QList<Action>& Action::members() const
{
    return d->members;
}
const QStringList& Action::textures() const
{
    return d->textures;
}
double Action::timePerFrame() const
{
    return d->timePerFrame;
}
bool Action::resizes() const
{
    return d->resize;
}
// Empty unless the action was made by run() or reversed from one.
const std::function<void()>& Action::block() const
{
    return d->block;
}
