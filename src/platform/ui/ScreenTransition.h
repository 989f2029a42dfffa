#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;
class Screen;

/// A presentation's own animation, for screens presented in the custom
/// style (`Screen::setTransition`). The same object animates the
/// presentation and, later, the dismissal.
///
/// The transition is handed a context and must end it with `complete()`.
/// It may change only what it adds to the container and the two screens'
/// alpha; the presenting code shows, hides, deletes and tells the screens'
/// hooks. A transition that never completes is completed for it after
/// `duration() + graceSeconds`, so no change of screen is left half done.
class ScreenTransition {
public:
    class Context {
    public:
        /// What the screens are drawn in: the game window.
        QWidget* container() const { return m_container; }
        /// The screen being left and the one being shown (on dismissal the
        /// presented screen is the one left). Null once deleted.
        Screen* from() const { return m_from; }
        Screen* to() const { return m_to; }
        bool isPresenting() const { return m_presenting; }
        /// Ends the transition; only the first call counts.
        void complete() const;
        bool isComplete() const;

    private:
        friend class ScreenTransition;
        QPointer<QWidget> m_container;
        QPointer<Screen> m_from;
        QPointer<Screen> m_to;
        bool m_presenting = true;
        std::shared_ptr<std::function<void()>> m_done;
    };

    virtual ~ScreenTransition() = default;

    /// Seconds the animation takes.
    virtual double duration() const = 0;
    /// Starts the animation. On presentation the to-screen is already shown
    /// at its full size over the from-screen; on dismissal the from-screen
    /// still lies over the to-screen.
    virtual void animate(const Context& context) = 0;

    /// Runs `transition` and then `done` exactly once: when the transition
    /// completes, or at the latest `duration() + graceSeconds` later.
    static void run(const std::shared_ptr<ScreenTransition>& transition, QWidget* container, Screen* from,
                    Screen* to, bool presenting, std::function<void()> done);

    static constexpr double graceSeconds = 1.0;
};
