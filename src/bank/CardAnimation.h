#pragma once

#include "platform/ui/ScreenTransition.h"

#include <QPixmap>
#include <QRect>

class QWidget;
class Screen;

/// The bank's card transition: a picture of the card on the screen being
/// left travels to the place of the card on the screen being shown, fading
/// into a picture of that card, while the new screen fades in (or the old
/// one fades out on dismissal). The real card views are only hidden while
/// their pictures stand in for them, never moved.
///
/// When either side has no card view (see cardView()) or a picture cannot
/// be taken, the screens simply fade, so the change of screen always
/// happens. Taps wait until it is over.
class CardAnimation : public ScreenTransition {
public:
    /// Presents `screen` from `presenter` with this transition; its
    /// dismissal, when animated, flies the card back.
    static void present(Screen* presenter, Screen* screen, std::function<void()> completion = {});

    double duration() const override { return transitionDuration; }
    void animate(const Context& context) override;

    /// The card view of a screen that shows one (CardAnimationAnimatable),
    /// or of the top screen of a navigation stack; nullptr otherwise.
    static QWidget* cardView(Screen* screen);
    /// A picture of the view at its size; null for an empty size.
    static QPixmap snapshot(QWidget* view);
    /// The view's frame in the container's coordinates (its own frame when
    /// it has no parent).
    static QRect frame(QWidget* view, QWidget* container);

    static constexpr double transitionDuration = 0.25;
};
