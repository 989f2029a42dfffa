#pragma once

#include "GameWindow.h"
#include "UiTestSupport.h"

#include "core/Product.h"
#include "core/ShopCategories.h"
#include "platform/ui/NavigationController.h"
#include "shop/ProductCard.h"
#include "shop/ProductController.h"
#include "shop/ShopController.h"
#include "shop/UICircularUnlockButton.h"
#include "widgets/PagingTableView.h"
#include "widgets/TableView.h"

#include <QtTest>

/// The shop as a player goes through it, on a test's game window: a tile
/// on the front page opens the product browser, a card's unlock button buys.
namespace ShopParts {

/// Taps the product tile at `position` of the front page's shelf and
/// returns the browser it opens (null when none opened).
inline ProductController* openBrowser(GameWindow& stage, ShopController* shop, int position)
{
    auto* items = UiTest::child<TableView>(shop, "collectionView_items");
    if (!items)
        return nullptr;
    items->scrollToRow(position);
    UiTest::settle();
    stage.tap(items->cellForRowAt(position));
    UiTest::settle();
    return qobject_cast<ProductController*>(stage.navigation()->top());
}

/// The card the browser shows.
inline ProductCard* shownCard(ProductController* browser)
{
    auto* pager = UiTest::child<PagingTableView>(browser, "collectionView");
    return pager ? qobject_cast<ProductCard*>(pager->cellForRowAt(pager->currentPage())) : nullptr;
}

/// Taps the unlock button of the card the browser shows.
inline void tapUnlock(GameWindow& stage, ProductController* browser)
{
    ProductCard* card = shownCard(browser);
    QVERIFY(card);
    stage.tap(UiTest::child<UICircularUnlockButton>(card, "button_unlock"));
    UiTest::settle();
}

/// Buys `product` on a front page showing its category: its tile, then its
/// card's unlock button.
inline void buy(GameWindow& stage, ShopController* shop, const Product& product)
{
    const QList<Product> shelf = ShopCategories::fromIndex(product.categoryIndex)->products();
    QCOMPARE(shop->activeIndex(), product.categoryIndex);
    ProductController* browser = openBrowser(stage, shop, int(shelf.indexOf(product)));
    QVERIFY(browser);
    tapUnlock(stage, browser);
}

} // namespace ShopParts
