#pragma once

#include "core/Card.h"
#include "platform/ui/View.h"

#include <optional>

class ImageView;
class Label;

/// The top-up screen's credit-card row.
///
/// Before the player holds a card it invites them to get one; with a card
/// stored it offers to manage it and shows the card's picture where the
/// icon stood, wider than the icon and cut off by the panel's left edge.
/// Its owner hands it the stored card. The row has no action of its own:
/// the screen acts when the row is selected.
///
/// Children, by object name: the panel "view_background" and, inside it,
/// "imageView_card", "imageView_icon", "label_top", "label_bottom" and
/// "imageView_arrow".
class NotEnoughCreditCardCell : public View {
    Q_OBJECT
public:
    explicit NotEnoughCreditCardCell(QWidget* parent = nullptr);

    /// Shows the card stored as the player's; none shows the get-a-card form.
    void configure(const std::optional<Card>& storedCard);

    /// How far the card's picture reaches past the panel's left edge.
    static constexpr int cardOverhang = 21;

protected:
    void layoutSubviews() override;

private:
    void setupViews();

    View* m_background;
    ImageView* m_card;
    ImageView* m_icon;
    Label* m_top;
    Label* m_bottom;
    ImageView* m_arrow;
};
