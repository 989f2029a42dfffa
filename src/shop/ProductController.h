#pragma once

#include "core/Product.h"
#include "core/ShopRules.h"
#include "platform/ui/Screen.h"

#include <QList>
#include <QPointer>

class DataView;
class Game;
class ImageButton;
class Navigator;
class PagingTableView;

/// The product browser: the one screen on which the shop sells. It pages
/// through the products of one category, one full-screen card each, with
/// arrows and swipes; a card's unlock button buys its product.
///
/// A purchase plays Game::unlock: from the office the progress rule may say
/// "not yet" (an alert), a player short of money is sent to the top-up
/// screen, and a bought product is charged money first. A purchase the
/// story asked for costs nothing; the browser then first returns to the
/// screen that opened the shop (which the front page hands it), and only
/// then reports the purchase, with the story's follow-up, through
/// didPurchaseProduct. Every purchase is reported exactly once.
///
/// Children: "collectionView" (the cards, "card_<id>"), "button_left",
/// "button_right", "button_back", "view_money".
class ProductController : public Screen {
    Q_OBJECT
public:
    /// The products of one category in catalogue order, the one to show
    /// first, and where the shop was opened. `game` and `navigator` (which
    /// opens the top-up screen) outlive the browser.
    ProductController(Game& game, Navigator& navigator, const QList<Product>& products, int index,
                      const ShopRules::Visit& visit, QWidget* parent = nullptr);

    /// The screen to go back to after a purchase the story asked for.
    void setOpener(Screen* opener);

    /// The product shown.
    int index() const { return m_index; }
    const QList<Product>& products() const { return m_products; }
    bool openedByStory() const { return m_visit.openedByStory(); }

    static constexpr double arrowFadeSeconds = 0.25;

Q_SIGNALS:
    void didPurchaseProduct(const Product& product, const std::optional<StoryRules::Applied>& followUp);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void layoutSubviews() override;

private:
    void setupCollectionView();
    QWidget* cardFor(int row);
    void unlock(const Product& product);
    /// Each arrow shows while there is a product its way (at once when the browser opens).
    void updateArrowButtons(bool animated = true);
    void directionTapped(int step);
    void scrollingStopped(int offset);
    void refreshMoney();
    void reloadCards();
    void balanceTapped();

    Game& m_game;
    Navigator& m_navigator;
    QList<Product> m_products;
    int m_index = 0;
    ShopRules::Visit m_visit;
    QPointer<Screen> m_opener;
    PagingTableView* m_pager;
    ImageButton* m_left;
    ImageButton* m_right;
    ImageButton* m_back;
    DataView* m_money;
};
