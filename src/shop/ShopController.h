#pragma once

#include "core/Product.h"
#include "core/ShopRules.h"
#include "core/StoryRules.h"
#include "platform/ui/Screen.h"

#include <QPointer>

#include <optional>

class Game;
class Navigator;
class TableView;
class UINavBar;

/// The infrastructure shop's front page: computers, engines, cloud servers
/// and hostings, one category at a time, with its product tiles on a shelf
/// and its best offer. A tile or the offer opens the product browser on that
/// product; the browser sells.
///
/// How a presenter opens it:
///
///     auto* shop = new ShopController(game, navigator);
///     shop->activeIndex = category;   // 0 computers, 1 engines, 2 cloud servers, 3 hostings
///     shop->fromGameScreen = true;    // a story answer opened it
///     connect(shop, &ShopController::purchased, this, ...);
///     navigationController()->push(shop, true);
///
/// `game` and `navigator` outlive the shop (the game screen hands its own;
/// the browser asks the navigator for the top-up screen). From the office
/// (`fromGameScreen` false) every purchase is charged, only once the story
/// has reached the category (else an alert says so), and the shop stays
/// open. Opened by a story answer, products of the category
/// it opened on are the story's (free; the story moves to the product's
/// follow-up, already saved when `purchased` arrives), and after such a
/// purchase the shop has already gone back to the screen below it, the
/// presenter, when `purchased` is emitted. Other categories open only once
/// one of their products is owned, and are charged as from the office.
class ShopController : public Screen {
    Q_OBJECT
public:
    ShopController(Game& game, Navigator& navigator, QWidget* parent = nullptr);

    /// The category shown first (set before the push); afterwards, the one
    /// on show. 0 computers, 1 engines, 2 cloud servers, 3 hostings.
    int activeIndex = 0;
    /// A story answer opened the shop (set before the push).
    bool fromGameScreen = false;

    /// Buys a product as its card's unlock button does (for presenters'
    /// tests and tools that play the shop without browsing).
    void purchase(const Product& product);

Q_SIGNALS:
    /// A product was bought: once per purchase; `followUp` is set exactly
    /// for a purchase the story asked for.
    void purchased(const Product& product, const std::optional<StoryRules::Applied>& followUp);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupTableView();
    QWidget* cellForRow(int row);
    void selectCategory(int categoryIndex);
    void openProduct(int position);
    void didPurchaseProduct(const Product& product, const std::optional<StoryRules::Applied>& followUp);
    void refreshMoney();
    ShopRules::Visit visit() const;
    QList<Product> shownProducts() const;

    Game& m_game;
    Navigator& m_navigator;
    /// The category the story opened the shop on; fixed at the first appearance.
    std::optional<int> m_storyCategory;
    /// The screen below this one when it was pushed: where a story purchase returns.
    QPointer<Screen> m_opener;
    bool m_appeared = false;
    /// The next fill follows a switch: the tiles fade to the new choice.
    bool m_switched = false;
    UINavBar* m_navBar;
    TableView* m_table;
};
