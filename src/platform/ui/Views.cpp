/*
 * Gives widgets phone-style alpha, transform, interaction and shadow, all held on the widget's
 * ViewEffect, plus animations of them and a filter that passes taps through overlays. Readers
 * return defaults when no effect exists, and the alpha and transform setters skip installing one
 * for a default value. Animations go through the shared Animator under a per-property key on the
 * widget, and capture a QPointer so a deleted widget is left untouched. `PassThrough` sends
 * presses on an overlay's empty area, and the rest of that gesture, to the widget beneath it.
 */
#include "Views.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace ui {

qreal alpha(const QWidget* widget)
{
    const ViewEffect* effect = ViewEffect::find(widget);
    return effect ? effect->alpha() : 1.0;
}

void setAlpha(QWidget* widget, qreal value)
{
    // Alpha 1 on a widget without an effect changes nothing, so no effect is installed for it.
    if (!ViewEffect::find(widget) && value >= 1)
        return;
    ViewEffect::of(widget)->setAlpha(value);
}

QTransform transform(const QWidget* widget)
{
    const ViewEffect* effect = ViewEffect::find(widget);
    return effect ? effect->viewTransform() : QTransform();
}

void setTransform(QWidget* widget, const QTransform& value)
{
    if (!ViewEffect::find(widget) && value.isIdentity())
        return;
    ViewEffect::of(widget)->setViewTransform(value);
}

bool userInteractionEnabled(const QWidget* widget)
{
    const ViewEffect* effect = ViewEffect::find(widget);
    // Without an effect, the Qt attribute alone decides.
    return effect ? effect->userInteractionEnabled() : !widget->testAttribute(Qt::WA_TransparentForMouseEvents);
}

void setUserInteractionEnabled(QWidget* widget, bool enabled)
{
    // This always installs an effect, because that is where the flag lives; the effect's
    // constructor takes its first value from the widget's attribute.
    ViewEffect::of(widget)->setUserInteractionEnabled(enabled);
}

void applySketchShadow(QWidget* widget, const QColor& color, qreal opacity, qreal x, qreal y, qreal blur,
                       qreal spread)
{
    QColor c = color;
    // Opacity scales the colour's own alpha: 0.5 times 0.4 gives 0.2. A sketch blur of 20 becomes
    // an effect blur of 10.
    c.setAlphaF(float(c.alphaF() * opacity));
    ViewEffect::of(widget)->setShadow(ViewEffect::Shadow{c, blur / 2, QPointF(x, y), spread});
}

Animator::Id animateValue(QObject* owner, const QString& key, qreal from, qreal to, double seconds,
                          std::function<void(qreal)> set, Animator::Completion done, Curve curve, double delay)
{
    return Animator::shared().animate(
        owner, key, seconds, [from, to, set](double t) { set(from + (to - from) * t); }, std::move(done), curve,
        delay);
}

Animator::Id animateAlpha(QWidget* widget, qreal to, double seconds, Animator::Completion done, Curve curve,
                          double delay)
{
    // The fade starts from the current alpha, so one started mid-fade continues from where the
    // widget is.
    const qreal from = alpha(widget);
    QPointer<QWidget> w(widget);
    return animateValue(
        widget, QStringLiteral("alpha"), from, to, seconds,
        [w](qreal v) {
            if (w)
                setAlpha(w, v);
        },
        std::move(done), curve, delay);
}

Animator::Id animateTransform(QWidget* widget, const QTransform& to, double seconds, Animator::Completion done,
                              Curve curve, double delay)
{
    const QTransform from = transform(widget);
    QPointer<QWidget> w(widget);
    return Animator::shared().animate(
        widget, QStringLiteral("transform"), seconds,
        [w, from, to](double t) {
            if (!w)
                return;
            auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
            // Each affine component is mixed separately: a scale of 1 going to 0.9 is 0.95 at
            // t=0.5. The six-argument matrix keeps no perspective terms.
            setTransform(w, QTransform(mix(from.m11(), to.m11()), mix(from.m12(), to.m12()),
                                       mix(from.m21(), to.m21()), mix(from.m22(), to.m22()),
                                       mix(from.dx(), to.dx()), mix(from.dy(), to.dy())));
        },
        std::move(done), curve, delay);
}

Animator::Id animateGeometry(QWidget* widget, const QRect& to, double seconds, Animator::Completion done,
                             Curve curve, double delay)
{
    const QRect from = widget->geometry();
    QPointer<QWidget> w(widget);
    return Animator::shared().animate(
        widget, QStringLiteral("geometry"), seconds,
        [w, from, to](double t) {
            if (!w)
                return;
            // Each edge and size is rounded on its own: a left of 0 going to 15 at t=0.5 gives
            // 7.5, rounded to 8.
            auto mix = [t](int a, int b) { return qRound(a + (b - a) * t); };
            w->setGeometry(QRect(QPoint(mix(from.left(), to.left()), mix(from.top(), to.top())),
                                 QSize(mix(from.width(), to.width()), mix(from.height(), to.height()))));
        },
        std::move(done), curve, delay);
}

namespace {

// Hands taps on a widget's own empty area to whatever lies beneath an
// overlay, and keeps sending the rest of that gesture there.
class PassThrough : public QObject {
public:
    PassThrough(QWidget* widget, QWidget* root) : QObject(widget), m_widget(widget), m_root(root) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (m_widget->childAt(me->position().toPoint()))
                return false; // it came up from a child: the overlay's own business
            // The target is fixed at the press; moves and the release follow it even if the
            // pointer strays.
            m_target = beneath(me->globalPosition().toPoint());
            return forward(me);
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            if (!m_target)
                return false;
            const bool handled = forward(static_cast<QMouseEvent*>(event));
            // Clearing on release makes the next gesture choose its target afresh.
            if (event->type() == QEvent::MouseButtonRelease)
                m_target.clear();
            return handled;
        }
        default:
            return false;
        }
    }

private:
    QWidget* beneath(const QPoint& global) const
    {
        QWidget* root = m_root ? m_root.data() : m_widget;
        QWidget* top = root->window();
        // Marking the overlay root transparent for a moment makes childAt look past it and its
        // children. The earlier attribute is restored, and the window itself is used when nothing
        // is found.
        const bool was = root->testAttribute(Qt::WA_TransparentForMouseEvents);
        root->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        QWidget* found = top->childAt(top->mapFromGlobal(global));
        root->setAttribute(Qt::WA_TransparentForMouseEvents, was);
        return found ? found : top;
    }

    bool forward(QMouseEvent* me)
    {
        // Returning false lets Qt deliver the event normally instead of sending it back to the
        // widget itself.
        if (!m_target || m_target == m_widget)
            return false;
        const QPointF local = m_target->mapFromGlobal(me->globalPosition());
        // The copy carries the same global position, buttons and device, with its local position
        // remapped into the target, and is delivered at once.
        QMouseEvent copy(me->type(), local, local, me->globalPosition(), me->button(), me->buttons(),
                         me->modifiers(), me->pointingDevice());
        QApplication::sendEvent(m_target, &copy);
        return true;
    }

    QWidget* m_widget;
    QPointer<QWidget> m_root;
    QPointer<QWidget> m_target;
};

} // namespace

void passTouchesThrough(QWidget* widget, QWidget* root)
{
    // The filter is parented to the widget, so it is deleted with it. The root defaults to the
    // widget itself.
    widget->installEventFilter(new PassThrough(widget, root ? root : widget));
}

} // namespace ui
