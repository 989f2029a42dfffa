#pragma once

#include "DetailCard.h"
#include "core/ShopCategories.h"

/// The product browser's page for one cloud server: picture, name,
/// description, the storage it makes available ("stackView_available") and
/// the unlock button.
class CloudServerCell : public DetailCard {
    Q_OBJECT
public:
    explicit CloudServerCell(QWidget* parent = nullptr);

    void configure(ShopCategories::Server type, ShopRules::CardState state);
};
