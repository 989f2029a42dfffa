#pragma once

#include "core/OfficeType.h"
#include "platform/ui/View.h"

#include <optional>

class ImageView;
class Label;
class RentButton;

/// The white card that slides up over the city map when a building is
/// tapped: the office's picture, name, monthly rent and description, and the
/// rent button.
class OfficeOfferView : public View {
    Q_OBJECT
public:
    /// `rented`: the office rented now (its card says so and takes no rent).
    explicit OfficeOfferView(OfficeType type, std::optional<OfficeType> rented, QWidget* parent = nullptr);

    OfficeType type;

    void configure(OfficeType type, std::optional<OfficeType> rented);
    /// The card's height at a width (it sizes itself to its content).
    int heightFor(int width) const;

Q_SIGNALS:
    /// The rent button was tapped on the card of this office.
    void didTapRent(OfficeType type);

protected:
    void layoutSubviews() override;

private:
    Label* label_title = nullptr;
    RentButton* button_rent = nullptr;
    void updateTexts();

    // Children, by object name: "imageView_swipe", "imageView_icon",
    // "label_price", "label_duration", "label_description".
    ImageView* imageView_swipe = nullptr;
    ImageView* imageView_icon = nullptr;
    Label* label_price = nullptr;
    Label* label_duration = nullptr;
    Label* label_description = nullptr;
    QSize iconSize() const;
};
