#pragma once

#include "bank/ChoiceTitleCell.h"
#include "bank/CreditCardCustomizationController.h"

/// A tab of the card choice: "Color" or "Material".
class AppearanceOptionCell : public ChoiceTitleCell {
    Q_OBJECT
public:
    using ChoiceTitleCell::ChoiceTitleCell;
    void configure(CardAppearance appearance);
};
