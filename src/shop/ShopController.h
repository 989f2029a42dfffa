#pragma once

#include "platform/ui/Screen.h"
#include "core/StoryRules.h"
#include "core/Product.h"

#include <QList>

#include <functional>

class Label;
class TableView;
class UINavBar;
class QAbstractButton;

/// The infrastructure shop: computers, engines, cloud servers and hostings,
/// one category at a time, each product with its price and a buy button.
///
/// Opened by a story answer (`fromGameScreen`), a purchase is tested against
/// the player's funds but costs nothing, and the shop then returns to the
/// screen that opened it. Opened from the office, purchases are charged
/// (money first) and the shop stays open. Either way the bought product is
/// stored under its category's key and reported through `onPurchase`.
class ShopController : public Screen {
    Q_OBJECT
public:
    explicit ShopController(QWidget* parent = nullptr);

    bool fromGameScreen = false;
    /// The category shown first: 0 computers, 1 engines, 2 cloud servers, 3 hostings.
    int activeIndex = 0;
    /// A product was bought; for a purchase the story asked for, with the
    /// story's follow-up (saved with the purchase).
    std::function<void(const Product&, const std::optional<StoryRules::Applied>&)> onPurchase;

    UINavBar* view_navBar;
    Label* label_title;
    QList<QAbstractButton*> button_categories;
    TableView* tableView;

    /// Buys a product of the shown category (what a buy button does).
    void purchase(const Product& product);
    void showCategory(int index);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void layoutSubviews() override;

private:
    QWidget* makeRow(const Product& product);
    /// The bar's badge shows the stored total.
    void refreshMoney();

    QList<Product> m_products;
};
