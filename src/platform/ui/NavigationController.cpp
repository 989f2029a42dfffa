#include "NavigationController.h"

#include "Views.h"

NavigationController::NavigationController(Screen* root, QWidget* parent) : Screen(parent)
{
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
        if (s && !Animator::shared().isRunning(s, QStringLiteral("geometry")))
            s->setGeometry(rect());
    }
    if (Screen* t = top())
        t->show();
}

void NavigationController::push(Screen* screen, bool animated)
{
    if (!screen)
        return;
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
    auto finish = [from, to, animated](bool) {
        if (from) {
            from->hide();
            from->setGeometry(from->parentWidget()->rect());
            from->endAppearance(false, animated);
        }
        if (to)
            to->endAppearance(true, animated);
    };
    if (!animated || !isVisible()) {
        finish(true);
        return;
    }
    const QRect full = rect();
    screen->setGeometry(full.translated(full.width(), 0));
    ui::animateGeometry(screen, full, transitionSeconds, finish, Curve::EaseOut);
    if (previous)
        ui::animateGeometry(previous, full.translated(-full.width() / 3, 0), transitionSeconds, {},
                            Curve::EaseOut);
}

void NavigationController::pop(bool animated)
{
    const QList<Screen*> list = screens();
    if (list.size() < 2)
        return;
    popAbove(int(list.size()) - 2, animated);
}

void NavigationController::popTo(Screen* screen, bool animated)
{
    const int index = int(screens().indexOf(screen));
    if (index >= 0)
        popAbove(index, animated);
}

void NavigationController::popToRoot(bool animated)
{
    popAbove(0, animated);
}

void NavigationController::popAbove(int index, bool animated)
{
    QList<Screen*> list = screens();
    if (index < 0 || index >= list.size() - 1)
        return;
    Screen* leaving = list.last();
    Screen* revealed = list.at(index);
    // Screens between the two go at once, without hooks.
    for (int i = index + 1; i < list.size() - 1; ++i) {
        list[i]->hide();
        list[i]->deleteLater();
    }
    m_stack.clear();
    for (int i = 0; i <= index; ++i)
        m_stack.append(list[i]);

    leaving->beginAppearance(false, animated);
    revealed->beginAppearance(true, animated);
    revealed->show();
    leaving->raise();
    ui::setUserInteractionEnabled(leaving, false);

    QPointer<Screen> gone(leaving), back(revealed);
    auto finish = [gone, back, animated](bool) {
        if (gone) {
            gone->endAppearance(false, animated);
            gone->hide();
            gone->deleteLater();
        }
        if (back)
            back->endAppearance(true, animated);
    };
    const QRect full = rect();
    if (!animated || !isVisible()) {
        revealed->setGeometry(full);
        finish(true);
        return;
    }
    revealed->setGeometry(full.translated(-full.width() / 3, 0));
    ui::animateGeometry(revealed, full, transitionSeconds, {}, Curve::EaseOut);
    ui::animateGeometry(leaving, full.translated(full.width(), 0), transitionSeconds, finish, Curve::EaseOut);
}
