/*
 * Builds gesture recognisers as QObjects parented to their widget, so each one dies with it. Swipe
 * and Pan derive from Watcher, an application-wide filter. Watcher follows a left-button drag from
 * a press inside the widget or its descendants and reports began, moved and ended with the
 * translation from the start. Watcher never consumes events. Tap filters only the widget's own
 * events and consumes the press and release it handles.
 */
#include "Gestures.h"

#include <QApplication>
#include <QMouseEvent>

namespace Gestures {
namespace {

// Watches every mouse event of the application and keeps those that start
// inside its widget: recognisers on a screen must see drags that begin on
// its children, which Qt delivers to the children.
class Watcher : public QObject {
public:
    // Filtering on qApp lets it see events delivered to any child.
    explicit Watcher(QWidget* widget) : QObject(widget), m_widget(widget) { qApp->installEventFilter(this); }
    ~Watcher() override
    {
        // At shutdown the application object may already be gone.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        auto* target = qobject_cast<QWidget*>(watched);
        // m_widget is a QPointer; a destroyed or hidden widget starts and reports nothing.
        if (!target || !m_widget || !m_widget->isVisible())
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF global = me->globalPosition();
        if (type == QEvent::MouseButtonPress) {
            // A press on any other widget, or with another button, does not start tracking.
            if (me->button() != Qt::LeftButton || !(target == m_widget || m_widget->isAncestorOf(target)))
                return false;
            // The same press can reach us twice (an overlay handing it on).
            if (m_tracking && global == m_start)
                return false;
            m_tracking = true;
            m_start = global;
            began(global);
        } else if (m_tracking && type == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) {
            moved(global - m_start);
        } else if (m_tracking && type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            // A release anywhere ends the drag; `target` is the widget that received it.
            m_tracking = false;
            ended(global - m_start, target);
        }
        // Returning false leaves every event to its receiver.
        return false;
    }

protected:
    virtual void began(QPointF) {}
    virtual void moved(QPointF) {}
    virtual void ended(QPointF, QWidget*) {}
    QPointer<QWidget> m_widget;

private:
    bool m_tracking = false;
    QPointF m_start;
};

class Swipe : public Watcher {
public:
    Swipe(QWidget* w, Direction d, std::function<void()> a) : Watcher(w), m_direction(d), m_action(std::move(a)) {}
    // Reset at each press so a swipe fires at most once per drag.
    void began(QPointF) override { m_fired = false; }
    void moved(QPointF delta) override
    {
        if (m_fired)
            return;
        // Worked example for Up: delta (10, -60) gives along 60 and across 10, so it fires. Delta
        // (70, -55) gives along 55 and across 70, so it does not fire.
        qreal along = 0, across = 0;
        switch (m_direction) {
        case Direction::Up:
            along = -delta.y(), across = delta.x();
            break;
        case Direction::Down:
            along = delta.y(), across = delta.x();
            break;
        case Direction::Left:
            along = -delta.x(), across = delta.y();
            break;
        case Direction::Right:
            along = delta.x(), across = delta.y();
            break;
        }
        if (along >= swipeDistance && std::abs(across) < along) {
            m_fired = true;
            if (m_action)
                m_action();
        }
    }
    // The release rechecks the final translation, which catches a swipe whose distance was reached
    // only by the release position.
    void ended(QPointF delta, QWidget*) override { moved(delta); }

private:
    Direction m_direction;
    std::function<void()> m_action;
    bool m_fired = false;
};

class Pan : public Watcher {
public:
    Pan(QWidget* w, std::function<void(State, QPointF)> a) : Watcher(w), m_action(std::move(a)) {}
    void began(QPointF) override { m_active = false; }
    void moved(QPointF delta) override
    {
        if (!m_active) {
            // Nothing is reported until the drag passes 8 points. Began and the first Changed then
            // carry the same translation.
            if (std::hypot(delta.x(), delta.y()) < panThreshold)
                return;
            m_active = true;
            m_action(State::Began, delta);
        }
        m_action(State::Changed, delta);
    }
    void ended(QPointF delta, QWidget*) override
    {
        // A drag that never passed the threshold ends without any report.
        if (m_active)
            m_action(State::Ended, delta);
        m_active = false;
    }

private:
    std::function<void(State, QPointF)> m_action;
    bool m_active = false;
};

class Tap : public QObject {
public:
    Tap(QWidget* w, std::function<void()> a) : QObject(w), m_widget(w), m_action(std::move(a))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            m_pressed = me->button() == Qt::LeftButton;
            m_start = me->globalPosition();
            // A left press is consumed, so the widget itself does not process it.
            return m_pressed;
        }
        if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            auto* me = static_cast<QMouseEvent*>(event);
            m_pressed = false;
            const QPointF delta = me->globalPosition() - m_start;
            // A tap needs less than 8 points of travel and a release inside the widget's own
            // rectangle, which is checked in widget-local coordinates.
            if (std::hypot(delta.x(), delta.y()) < panThreshold &&
                m_widget->rect().contains(me->position().toPoint()) && m_action)
                m_action();
            // The release is consumed even when it is not a tap.
            return true;
        }
        return false;
    }

private:
    QWidget* m_widget;
    std::function<void()> m_action;
    bool m_pressed = false;
    QPointF m_start;
};

} // namespace

QObject* onSwipe(QWidget* widget, Direction direction, std::function<void()> action)
{
    // The widget owns the recogniser; deleting the returned object stops it.
    return new Swipe(widget, direction, std::move(action));
}

QObject* onPan(QWidget* widget, std::function<void(State, QPointF)> action)
{
    return new Pan(widget, std::move(action));
}

QObject* onTap(QWidget* widget, std::function<void()> action)
{
    return new Tap(widget, std::move(action));
}

} // namespace Gestures
