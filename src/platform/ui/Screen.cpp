/*
 * Runs a screen's lifecycle hooks in a fixed order and keeps the chain of presentations, where
 * each screen links to the one it presents and the one presenting it. `present` and `dismiss`
 * change those links at once, run the "will" hooks, animate, then run the "did" hooks and the
 * completion. Appearance calls go on to `appearanceTarget()`, and covering a screen sends
 * `coverChangeEvent()` to every widget inside it. `topMost` follows navigation stacks and
 * presentations to the screen on top.
 */
#include "Screen.h"

#include "Animator.h"
#include "NavigationController.h"
#include "ScreenTransition.h"
#include "TapHold.h"
#include "Views.h"
#include "Window.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {
// Length of the slide and fade animations, and of the tap hold while a screen is dismissed.
constexpr double presentSeconds = 0.35;
}

Screen::Screen(QWidget* parent) : QWidget(parent)
{
    // Together with the accepting mouse handlers below, this keeps a click that nothing inside
    // takes from reaching the widgets beneath this screen.
    setAttribute(Qt::WA_NoMousePropagation);
}

Screen::~Screen()
{
    // Everything this screen presents is hidden and deleted first, and the presenter stops
    // pointing at this screen.
    removePresentedWithoutAnimation();
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
}

void Screen::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the hooks run, so a call to this from inside `viewDidLoad` returns at once.
    m_loaded = true;
    viewDidLoad();
    viewWillLayoutSubviews();
    layoutSubviews();
    viewDidLayoutSubviews();
}

NavigationController* Screen::navigationController() const
{
    // A link stored on the screen wins; otherwise the nearest ancestor that is a navigation stack.
    if (m_navigation)
        return m_navigation;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<NavigationController*>(w))
            return nav;
    }
    return nullptr;
}

QSize Screen::mainScreenSize()
{
    if (Window* window = Window::shared())
        return window->size();
    return Window::defaultSize;
}

Screen* Screen::topMost(Screen* from)
{
    Screen* current = from;
    while (current) {
        // A presentation comes before a stack's top. Example: stack A with top B, and B presents
        // C, gives A, then B, then C.
        if (auto* nav = qobject_cast<NavigationController*>(current); nav && nav->top() && !current->m_presented) {
            current = nav->top();
            continue;
        }
        if (current->m_presented) {
            current = current->m_presented;
            continue;
        }
        break;
    }
    return current;
}

void Screen::beginAppearance(bool appearing, bool animated)
{
    Screen* target = appearanceTarget();
    if (!target)
        return;
    if (target != this)
        return target->beginAppearance(appearing, animated);
    if (appearing) {
        loadViewIfNeeded();
        // Uncovered before `viewWillAppear`, so widgets inside are already running when the hook
        // runs.
        setCovered(false);
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
}

void Screen::endAppearance(bool appearing, bool animated)
{
    Screen* target = appearanceTarget();
    if (!target)
        return;
    if (target != this)
        return target->endAppearance(appearing, animated);
    if (appearing) {
        viewDidAppear(animated);
    } else {
        setCovered(true);
        viewDidDisappear(animated);
    }
}

QEvent::Type Screen::coverChangeEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void Screen::setCovered(bool covered)
{
    // Only a real change sends the event, to every descendant and not only direct children.
    if (covered == m_covered)
        return;
    m_covered = covered;
    QEvent event(coverChangeEvent());
    const QList<QWidget*> inside = findChildren<QWidget*>();
    for (QWidget* widget : inside)
        QCoreApplication::sendEvent(widget, &event);
}

bool Screen::isInsideCoveredScreen(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* screen = qobject_cast<const Screen*>(w); screen && screen->m_covered)
            return true;
    }
    return false;
}

void Screen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Before loading there is no layout; `loadViewIfNeeded` does the first layout itself.
    if (!m_loaded)
        return;
    viewWillLayoutSubviews();
    layoutSubviews();
    viewDidLayoutSubviews();
}

void Screen::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void Screen::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void Screen::present(Screen* screen, bool animated, std::function<void()> completion)
{
    if (!screen)
        return;
    // Goes on up the chain, so the new screen ends up on top of the last one presented.
    if (m_presented) {
        m_presented->present(screen, animated, std::move(completion));
        return;
    }
    QWidget* host = Window::shared() ? static_cast<QWidget*>(Window::shared()) : window();
    m_presented = screen;
    screen->m_presenting = this;
    screen->setParent(host);
    screen->setGeometry(host->rect());
    screen->loadViewIfNeeded();

    // Only FullScreen hides the presenter: its will-disappear hook runs before the new screen's
    // will-appear hook, and its did-disappear hook runs after the new screen's did-appear hook.
    const bool coversPresenter = screen->modalPresentationStyle == PresentationStyle::FullScreen;
    if (coversPresenter)
        beginAppearance(false, animated);
    screen->beginAppearance(true, animated);
    screen->show();
    screen->raise();

    // Weak pointers, so the end of the animation skips a screen that was deleted while it ran.
    QPointer<Screen> self(this), presented(screen);
    auto finish = [self, presented, coversPresenter, animated, completion](bool) {
        if (presented)
            presented->endAppearance(true, animated);
        if (coversPresenter && self)
            self->endAppearance(false, animated);
        if (completion)
            completion();
    };
    if (!animated) {
        finish(true);
        return;
    }
    // A custom style without a transition fades in like CrossDissolve. Otherwise the screen slides
    // up from one host height below its place.
    if (screen->modalPresentationStyle == PresentationStyle::Custom && screen->m_transition) {
        ScreenTransition::run(screen->m_transition, host, this, screen, true, [finish] { finish(true); });
    } else if (screen->modalTransitionStyle == TransitionStyle::CrossDissolve ||
               screen->modalPresentationStyle == PresentationStyle::Custom) {
        ui::setAlpha(screen, 0);
        ui::animateAlpha(screen, 1, presentSeconds, finish);
    } else {
        const QRect target = host->rect();
        screen->setGeometry(target.translated(0, target.height()));
        ui::animateGeometry(screen, target, presentSeconds, finish, Curve::EaseOut);
    }
}

void Screen::dismiss(bool animated, std::function<void()> completion)
{
    // Find what to dismiss: what this screen presents, or the presented
    // screen this one is (or is inside).
    Screen* victim = m_presented;
    // Walks up from this screen through its navigation stacks to the first screen that is
    // presented, and stops at a stack that has no stack of its own.
    if (!victim) {
        for (Screen* s = this; s; s = s->navigationController()) {
            if (s->m_presenting) {
                victim = s;
                break;
            }
            if (!s->navigationController() || s->navigationController() == s)
                break;
        }
    }
    // When nothing is presented, the completion still runs.
    if (!victim || !victim->m_presenting) {
        if (completion)
            completion();
        return;
    }
    Screen* presenter = victim->m_presenting;
    // Screens the victim presents go at once, without animation.
    victim->removePresentedWithoutAnimation();
    const bool coversPresenter = victim->modalPresentationStyle == PresentationStyle::FullScreen;
    if (coversPresenter)
        presenter->beginAppearance(true, animated);
    victim->beginAppearance(false, animated);
    // Cleared now, so a `present` made during the animation goes straight onto the presenter.
    presenter->m_presented = nullptr;

    QPointer<Screen> gone(victim), back(presenter);
    auto finish = [gone, back, coversPresenter, animated, completion](bool) {
        if (gone) {
            gone->endAppearance(false, animated);
            gone->m_presenting = nullptr;
            gone->hide();
            gone->deleteLater();
        }
        if (coversPresenter && back)
            back->endAppearance(true, animated);
        if (completion)
            completion();
    };
    if (!animated) {
        finish(true);
        return;
    }
    // The tap that closed it, or the next click of a double click, must not
    // reach the screen coming back underneath while this one goes.
    ui::setUserInteractionEnabled(victim, false);
    const bool custom = victim->modalPresentationStyle == PresentationStyle::Custom && victim->m_transition;
    // Held for as long as the animation that runs.
    TapHold::hold(victim, custom ? victim->m_transition->duration() : presentSeconds);
    if (custom) {
        QWidget* host = victim->parentWidget() ? victim->parentWidget() : victim;
        ScreenTransition::run(victim->m_transition, host, victim, presenter, false,
                              [finish] { finish(true); });
    } else if (victim->modalTransitionStyle == TransitionStyle::CrossDissolve ||
               victim->modalPresentationStyle == PresentationStyle::Custom) {
        ui::animateAlpha(victim, 0, presentSeconds, finish);
    } else {
        const QRect from = victim->geometry();
        // Slides down by its own height, out past the bottom of the host.
        ui::animateGeometry(victim, from.translated(0, from.height()), presentSeconds, finish, Curve::EaseIn);
    }
}

void Screen::removePresentedWithoutAnimation()
{
    // Depth first: the deepest presented screen is removed first, each one hidden and deleted
    // later.
    if (!m_presented)
        return;
    Screen* presented = m_presented;
    m_presented = nullptr;
    presented->removePresentedWithoutAnimation();
    presented->m_presenting = nullptr;
    presented->hide();
    presented->deleteLater();
}
