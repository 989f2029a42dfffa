#pragma once

#include "bank/ChoiceTitleCell.h"

/// What the card choice lets the player change: the colour or the material.
enum class CardAppearance { color, material };

/// A tab of the card choice: "Color" or "Material".
class AppearanceOptionCell : public ChoiceTitleCell {
    Q_OBJECT
public:
    using ChoiceTitleCell::ChoiceTitleCell;
    void configure(CardAppearance appearance);
};
