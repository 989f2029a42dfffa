#pragma once

class QWidget;

/// A bank screen that shows a card the card transition can fly from or to.
/// Screens inherit it beside Screen and answer with their card view.
class CardAnimationAnimatable {
public:
    virtual ~CardAnimationAnimatable() = default;
    /// The view showing the screen's card (normally a UIBankCardView), or
    /// nullptr when it shows none at the moment.
    virtual QWidget* cardView() const = 0;
};
