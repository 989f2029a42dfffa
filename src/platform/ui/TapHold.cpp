/*
 * Keeps an invisible shield widget over a window that swallows every mouse event while something
 * closes. `hold` reuses the window's unreleased shield or makes one. Each `holdFor` pushes the
 * shield's end time to the latest one asked for and schedules a check. Only a check that finds the
 * clock at that end releases the shield, which then hides and deletes itself later. The lookup
 * skips released shields that are still waiting to be deleted.
 */
#include "TapHold.h"

#include "Animator.h"

#include <QEvent>

#include <algorithm>
#include <QMouseEvent>
#include <QWidget>

namespace {

const QString shieldName = QStringLiteral("tapHold");

// Empty and unpainted, over the whole window: the taps that land on it
// stop here.
class Shield : public QWidget {
public:
    explicit Shield(QWidget* window) : QWidget(window)
    {
        setObjectName(shieldName);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

    bool isReleased() const { return m_released; }

    void holdFor(double seconds)
    {
        Animator& clock = Animator::shared();
        // Example: hold 0.3 s at t=0, then 0.5 s at t=0.1, gives m_until 0.6. The check at 0.3
        // sees 0.3 < 0.6 and keeps the shield; the check at 0.6 releases it. The 1e-6 slack lets
        // the check that fires exactly at m_until pass despite rounding.
        m_until = std::max(m_until, clock.now() + seconds);
        show();
        raise();
        clock.after(this, seconds, [this] {
            // A later, longer hold keeps it.
            if (Animator::shared().now() + 1e-6 >= m_until)
                release();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Follows the window's resizes so the shield keeps covering all of it.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }

private:
    void release()
    {
        m_released = true;
        hide();
        deleteLater();
    }

    double m_until = 0;
    bool m_released = false;
};

Shield* shieldOn(const QWidget* window)
{
    // A released shield stays a child until deleteLater runs, so the flag, not mere presence,
    // decides whether taps are held.
    for (Shield* shield : window->findChildren<Shield*>(shieldName, Qt::FindDirectChildrenOnly)) {
        if (!shield->isReleased())
            return shield;
    }
    return nullptr;
}

} // namespace

namespace TapHold {

void hold(QWidget* closing, double seconds)
{
    if (!closing || seconds <= 0)
        return;
    QWidget* window = closing->window();
    Shield* shield = shieldOn(window);
    if (!shield)
        shield = new Shield(window);
    shield->holdFor(seconds);
}

bool isHolding(const QWidget* widget)
{
    return widget && shieldOn(widget->window());
}

} // namespace TapHold
