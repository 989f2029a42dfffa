#pragma once

#include "core/Product.h"
#include "core/ShopRules.h"

class Game;
class Navigator;
class Screen;

/// What a product card's unlock button does, played on a screen of the
/// shop: the progress rule's alert, the top-up screen (asked of the
/// navigator) for a player short of money, or the purchase, after which a
/// purchase the story asked for goes back to the screen that opened the
/// shop. The caller reports a bought product; everything it shows refreshes
/// when its screen appears again.
class ShopCheckout {
public:
    static ShopRules::Purchase unlock(Game& game, Navigator& navigator, Screen* screen,
                                      const Product& product, const ShopRules::Visit& visit, Screen* opener);
};
