#pragma once

#include "Screen.h"

#include <QList>

/// A stack of screens; only the top one shows. Pushing slides the new screen
/// in from the right; popping slides it out and deletes it.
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

    /// There is no bar to hide on this platform; kept so screens read as
    /// they were designed.
    void setNavigationBarHidden(bool, bool) {}

    static constexpr double transitionSeconds = 0.35;

protected:
    void layoutSubviews() override;
    Screen* appearanceTarget() override { return top(); }

private:
    void popAbove(int index, bool animated);

    QList<QPointer<Screen>> m_stack;
};
