#pragma once

#include "Animator.h"
#include "Screen.h"

#include <QList>

#include <functional>

/// A stack of screens; only the top one shows. Pushing slides the new screen
/// in from the right; popping slides it out and deletes it.
///
/// One slide runs at a time. While it runs the stack takes no taps (a quick
/// second click must not land on a screen that is still moving), and a push
/// or pop asked for meanwhile first brings the running slide to its end at
/// once, so the stack always changes in the order asked and every slide ends
/// with the top screen shown over the whole stack and the others hidden.
class NavigationController : public Screen {
    Q_OBJECT
public:
    explicit NavigationController(Screen* root, QWidget* parent = nullptr);

    void push(Screen* screen, bool animated);
    void pop(bool animated);
    /// Pops every screen above `screen` (deleting them).
    void popTo(Screen* screen, bool animated);
    void popToRoot(bool animated);

    QList<Screen*> screens() const;
    Screen* top() const;
    /// True while a push or pop slides.
    bool isTransitioning() const { return bool(m_endTransition); }

    /// There is no bar to hide on this platform; kept so screens read as
    /// they were designed.
    void setNavigationBarHidden(bool, bool) {}

    static constexpr double transitionSeconds = 0.35;

protected:
    void layoutSubviews() override;
    Screen* appearanceTarget() override { return top(); }

private:
    struct Slide {
        QPointer<Screen> screen;
        QRect to;
    };
    void popAbove(int index, bool animated);
    /// Runs the slides; `end` runs once when they finish or are cut short.
    void beginTransition(const QList<Slide>& slides, std::function<void()> end);
    void completeTransition();
    /// Every screen at the full size, only the top one shown.
    void settleScreens();

    QList<QPointer<Screen>> m_stack;
    std::function<void()> m_endTransition;
    QList<Animator::Id> m_transitionAnimations;
    QWidget* m_tapShield;
};
