/*
 * Keeps a stack of screens held through QPointer, so a screen deleted elsewhere simply drops out
 * of screens() and top(). Each push or pop first finishes any running slide, rebuilds the stack,
 * starts the appearance hooks of the screen going and the screen coming, and hands an end closure
 * to beginTransition. That closure settles sizes and visibility and then ends the hooks. It runs
 * once, either when the slide finishes or at once when there is no animation or the controller is
 * hidden.
 */
#include "NavigationController.h"

#include "Views.h"

#include <utility>

NavigationController::NavigationController(Screen* root, QWidget* parent)
    : Screen(parent), m_tapShield(new QWidget(this))
{
    // Empty and unpainted: taps that land on it stop at this screen.
    m_tapShield->setObjectName(QStringLiteral("navigationTapShield"));
    m_tapShield->hide();
    if (root) {
        root->setParent(this);
        root->m_navigation = this;
        m_stack.append(root);
    }
    loadViewIfNeeded();
}

QList<Screen*> NavigationController::screens() const
{
    QList<Screen*> list;
    for (const auto& s : m_stack) {
        if (s)
            list.append(s);
    }
    return list;
}

Screen* NavigationController::top() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

void NavigationController::layoutSubviews()
{
    for (const auto& s : m_stack) {
        // A screen still sliding keeps its animated geometry; setting it here would jump it to its
        // end position mid-slide.
        if (s && !Animator::shared().isRunning(s, QStringLiteral("geometry")))
            s->setGeometry(rect());
    }
    m_tapShield->setGeometry(rect());
    if (Screen* t = top())
        t->show();
}

void NavigationController::settleScreens()
{
    Screen* t = top();
    for (const auto& s : m_stack) {
        if (!s)
            continue;
        s->setGeometry(rect());
        s->setVisible(s == t);
    }
    if (t)
        t->raise();
}

void NavigationController::beginTransition(const QList<Slide>& slides, std::function<void()> end)
{
    m_endTransition = std::move(end);
    QPointer<NavigationController> self(this);
    for (const Slide& slide : slides) {
        if (!slide.screen)
            continue;
        // Whichever slide ends first ends them all; they run the same time.
        m_transitionAnimations.append(ui::animateGeometry(
            slide.screen, slide.to, transitionSeconds,
            [self](bool) {
                if (self)
                    self->completeTransition();
            },
            Curve::EaseOut));
    }
    m_tapShield->setGeometry(rect());
    m_tapShield->show();
    m_tapShield->raise();
    // With no screen left to slide, no animation will ever call back, so the end runs now.
    if (m_transitionAnimations.isEmpty())
        completeTransition();
}

void NavigationController::completeTransition()
{
    // No slide running: a late callback from a second slide, or a push after the slide ended,
    // stops here.
    if (!m_endTransition)
        return;
    // Cleared before the hooks run, so a hook can start the next transition.
    const auto end = std::exchange(m_endTransition, {});
    // Should a cancelled animation report back, completeTransition finds m_endTransition already
    // empty and returns.
    for (Animator::Id id : std::exchange(m_transitionAnimations, {}))
        Animator::shared().cancel(id);
    m_tapShield->hide();
    end();
}

void NavigationController::push(Screen* screen, bool animated)
{
    if (!screen)
        return;
    completeTransition();
    Screen* previous = top();
    screen->setParent(this);
    screen->m_navigation = this;
    screen->setGeometry(rect());
    m_stack.append(screen);

    if (previous)
        previous->beginAppearance(false, animated);
    screen->beginAppearance(true, animated);
    screen->show();
    screen->raise();

    QPointer<Screen> from(previous), to(screen);
    auto end = [this, from, to, animated] {
        settleScreens();
        if (from)
            from->endAppearance(false, animated);
        if (to)
            to->endAppearance(true, animated);
    };
    if (!animated || !isVisible()) {
        end();
        return;
    }
    const QRect full = rect();
    // The new screen starts one width to the right while the previous one drifts a third left; at
    // a width of 390 they start at x=390 and x=0 and end at x=0 and x=-130.
    screen->setGeometry(full.translated(full.width(), 0));
    beginTransition({{to, full}, {from, full.translated(-full.width() / 3, 0)}}, end);
}

void NavigationController::pop(bool animated)
{
    completeTransition();
    const QList<Screen*> list = screens();
    if (list.size() < 2)
        return;
    // The screen just below the top is kept: with three live screens this is popAbove(1).
    popAbove(int(list.size()) - 2, animated);
}

void NavigationController::popTo(Screen* screen, bool animated)
{
    completeTransition();
    const int index = int(screens().indexOf(screen));
    if (index >= 0)
        popAbove(index, animated);
}

void NavigationController::popToRoot(bool animated)
{
    completeTransition();
    popAbove(0, animated);
}

void NavigationController::popAbove(int index, bool animated)
{
    QList<Screen*> list = screens();
    // An index at or past the top leaves nothing above it to pop.
    if (index < 0 || index >= list.size() - 1)
        return;
    Screen* leaving = list.last();
    Screen* revealed = list.at(index);
    // Screens between the two go at once, without hooks.
    for (int i = index + 1; i < list.size() - 1; ++i) {
        list[i]->hide();
        list[i]->deleteLater();
    }
    // Only live screens up to index stay, so top() is the revealed screen even while the leaving
    // one still slides.
    m_stack.clear();
    for (int i = 0; i <= index; ++i)
        m_stack.append(list[i]);

    leaving->beginAppearance(false, animated);
    revealed->beginAppearance(true, animated);
    revealed->show();
    leaving->raise();
    // The leaving screen takes no input while it slides out; the end closure deletes it.
    ui::setUserInteractionEnabled(leaving, false);

    QPointer<Screen> gone(leaving), back(revealed);
    auto end = [this, gone, back, animated] {
        if (gone)
            gone->hide();
        settleScreens();
        if (gone) {
            gone->endAppearance(false, animated);
            gone->deleteLater();
        }
        if (back)
            back->endAppearance(true, animated);
    };
    if (!animated || !isVisible()) {
        end();
        return;
    }
    const QRect full = rect();
    // The mirror of push: the revealed screen comes back from a third of the width to the left.
    revealed->setGeometry(full.translated(-full.width() / 3, 0));
    beginTransition({{back, full}, {gone, full.translated(full.width(), 0)}}, end);
}
