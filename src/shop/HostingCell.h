#pragma once

#include "DetailCard.h"
#include "core/ShopCategories.h"

/// The product browser's page for one hosting: picture, name (on up to two
/// lines), description, its stability grade ("stackView_capacity") and the
/// unlock button.
class HostingCell : public DetailCard {
    Q_OBJECT
public:
    explicit HostingCell(QWidget* parent = nullptr);

    void configure(ShopCategories::Hosting hosting, ShopRules::CardState state);
};
