#pragma once

#include "core/ShopRules.h"
#include "platform/ui/Images.h"
#include "platform/ui/View.h"

class ImageView;
class Label;
class UICircularUnlockButton;

/// What every full-page product card of the product browser has: a large
/// picture, the product's name, and the circular unlock button at its foot
/// that offers the product for the price the purchase charges. The card is
/// handed the state the shop's rules give its product (on offer, purchased,
/// unavailable) and shows it; purchased and unavailable buttons take no
/// taps. A tap on an offer is didTapUnlock().
///
/// A card shows one product at a time: handed another, it first goes back
/// to the offer (prepareForReuse), so no look of the earlier product stays.
/// Children: the picture (named by the card), "label_title",
/// "button_unlock".
class ProductCard : public View {
    Q_OBJECT
public:
    /// The state the card shows now.
    ShopRules::CardState shownState() const { return m_state; }
    /// Both of the button's flags cleared, the offer's look, taps on.
    void prepareForReuse();

    /// The room between the button and the card's bottom: more on a tall
    /// screen, whose bottom edge the system's home bar covers.
    static int buttonBottomMargin(const QSize& screen);

Q_SIGNALS:
    void didTapUnlock();

protected:
    ProductCard(const char* pictureName, QWidget* parent);

    /// Fills the name, the picture and the button's offer, then shows
    /// `state`. Subclasses call it from their configure, after their own
    /// texts.
    void showProduct(const QString& title, const QString& picture, qint64 price, ShopRules::CardState state);

    void layoutSubviews() override;
    /// The height of everything below the picture at a text width.
    virtual int contentHeight(int textWidth) const = 0;
    /// Lays out everything below the picture, from `top`.
    virtual void layoutContent(int top, int left, int textWidth) = 0;
    /// Room left of and right of the text, and the picture's own margin.
    virtual int textMargin() const { return 56; }
    virtual int pictureMargin() const { return 60; }
    /// Gap between the picture and the title.
    virtual int titleGap() const { return 24; }

    ImageView* m_picture;
    Label* m_title;
    UICircularUnlockButton* m_unlock;

private:
    void showState(ShopRules::CardState state);

    ShopRules::CardState m_state = ShopRules::CardState::Offer;
};
