#pragma once

#include "bank/CardMaterial.h"
#include "bank/ChoiceTitleCell.h"

/// A material of the card choice: "Plastic" or "Metal".
class MaterialChoiceCell : public ChoiceTitleCell {
    Q_OBJECT
public:
    using ChoiceTitleCell::ChoiceTitleCell;
    void configure(CardMaterial material);
};
