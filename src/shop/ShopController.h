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
///     // on a category (0 computers, 1 engines, 2 cloud servers, 3 hostings),
///     // opened by a story answer or not
///     auto* shop = new ShopController(game, navigator, category, openedByStory);
///     connect(shop, &ShopController::purchased, this, ...);
///     navigationController()->push(shop, true);
///
/// `game` and `navigator` outlive the shop (the game screen hands its own;
/// the browser asks the navigator for the top-up screen). From the office
/// every purchase is charged, only once the story has reached the category
/// (else an alert says so), and the shop stays open. Opened by a story
/// answer, products of the category
/// it opened on are the story's (free; the story moves to the product's
/// follow-up, already saved when `purchased` arrives), and after such a
/// purchase the shop has already gone back to the screen below it, the
/// presenter, when `purchased` is emitted. Other categories open only once
/// one of their products is owned, and are charged as from the office.
class ShopController : public Screen {
    Q_OBJECT
public:
    /// Opens on `category` (computers for one the shop does not have).
    ShopController(Game& game, Navigator& navigator, int category, bool openedByStory,
                   QWidget* parent = nullptr);

    /// The category on show.
    int activeIndex() const { return m_activeIndex; }
    /// A story answer opened the shop.
    bool openedByStory() const { return m_storyCategory.has_value(); }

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
    int m_activeIndex;
    /// The category the story opened the shop on.
    const std::optional<int> m_storyCategory;
    /// The screen below this one when it was pushed: where a story purchase returns.
    QPointer<Screen> m_opener;
    bool m_appeared = false;
    /// The next fill follows a switch: the tiles fade to the new choice.
    bool m_switched = false;
    UINavBar* m_navBar;
    TableView* m_table;
};
