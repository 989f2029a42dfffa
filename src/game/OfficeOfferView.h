#pragma once

#include "core/OfficeType.h"
#include "platform/ui/View.h"

#include <functional>

class ImageView;
class Label;
class RentButton;

/// The white card that slides up over the city map when a building is
/// tapped: the office's picture, name, monthly rent and description, and the
/// rent button.
class OfficeOfferView : public View {
    Q_OBJECT
public:
    explicit OfficeOfferView(OfficeType type, QWidget* parent = nullptr);

    std::function<void(OfficeType)> onDidTapRent;
    OfficeType type;

    ImageView* imageView_swipe;
    ImageView* imageView_icon;
    Label* label_title;
    Label* label_price;
    Label* label_duration;
    Label* label_description;
    RentButton* button_rent;

    void configure(OfficeType type);
    /// The card's height at a width (it sizes itself to its content).
    int heightFor(int width) const;

protected:
    void layoutSubviews() override;

private:
    void updateTexts();
    QSize iconSize() const;
};
