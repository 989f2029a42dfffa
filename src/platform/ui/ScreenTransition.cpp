/*
 * Runs a custom screen transition under a fallback timer. `run` wraps the caller's `done` in a
 * shared slot that also cancels the timer, schedules the timer at duration plus grace, then starts
 * the animation. The slot is emptied and run by whichever of the transition or the timer calls
 * `complete()` first.
 */
#include "ScreenTransition.h"

#include "Animator.h"
#include "Screen.h"
#include "platform/Log.h"

void ScreenTransition::Context::complete() const
{
    if (!m_done || !*m_done)
        return;
    // Moving the callback out and clearing the slot before calling it makes any nested or later
    // call find it empty, so done runs at most once.
    const std::function<void()> done = std::move(*m_done);
    *m_done = nullptr;
    done();
}

bool ScreenTransition::Context::isComplete() const
{
    return !m_done || !*m_done;
}

void ScreenTransition::run(const std::shared_ptr<ScreenTransition>& transition, QWidget* container,
                           Screen* from, Screen* to, bool presenting, std::function<void()> done)
{
    Context context;
    context.m_container = container;
    context.m_from = from;
    context.m_to = to;
    context.m_presenting = presenting;
    // The id sits in a shared cell because the completion lambda is built before `after` returns
    // the id it must cancel.
    auto net = std::make_shared<Animator::Id>(0);
    context.m_done = std::make_shared<std::function<void()>>([net, done = std::move(done)] {
        Animator::shared().cancel(*net);
        if (done)
            done();
    });

    // The net belongs to the container, which outlives both screens; it
    // keeps the transition object alive until the change of screen is over.
    *net = Animator::shared().after(
        container, transition->duration() + graceSeconds, [context, keep = transition] {
            if (context.isComplete())
                return;
            qCWarning(lcUi) << "a screen transition did not finish; the change of "
                               "screen is completed without it";
            context.complete();
        });
    transition->animate(context);
}
