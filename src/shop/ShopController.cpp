/*
 * Builds the shop's front page as a two-row table. The top row is a TopCell with the category
 * strip and product shelf; the second is the chosen category's best offer. m_activeIndex holds the
 * category on show. Choosing a category that ShopRules allows reloads the table, and m_switched
 * makes only that refill animate. A product tile or the offer pushes a ProductController on the
 * shown products, handing it the visit and the opener recorded in viewDidLoad. The browser's
 * purchases come back through didPurchaseProduct and leave as purchased.
 */
#include "ShopController.h"

#include "BestItemCell.h"
#include "ProductController.h"
#include "TopCell.h"
#include "core/Game.h"
#include "core/ShopCategories.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "widgets/UINavBar.h"

#include <QPainter>

#include <utility>

namespace {

// Every category's best offer is its third product.
constexpr int bestOfferPosition = 2;

int shownCategory(int category)
{
    // fromIndex yields nothing for an unknown index, which falls back to computers; for example, 9
    // shows computers.
    return ShopCategories::fromIndex(category) ? category : int(ShopCategories::computers);
}

} // namespace

ShopController::ShopController(Game& game, Navigator& navigator, int category, bool openedByStory,
                               QWidget* parent)
    : Screen(parent), m_game(game), m_navigator(navigator), m_activeIndex(shownCategory(category)),
      m_storyCategory(openedByStory ? std::optional<int>(m_activeIndex) : std::nullopt),
      m_navBar(new UINavBar(this)), m_table(new TableView(this))
{
    setObjectName(QStringLiteral("shop"));
    m_navBar->setObjectName(QStringLiteral("view_navBar"));
    m_table->setObjectName(QStringLiteral("tableView"));
}

void ShopController::viewDidLoad()
{
    // Who opened the shop is the screen right below it: held by identity,
    // so a story purchase returns there however the stack changes above.
    if (NavigationController* nav = navigationController()) {
        const QList<Screen*> screens = nav->screens();
        const qsizetype at = screens.indexOf(this);
        // The opener is the screen just below the shop. At index 0, or when the shop is not in the
        // stack (-1), the opener stays null.
        if (at > 0)
            m_opener = screens.at(at - 1);
    }
    setupTableView();
    refreshMoney();
    connect(&m_game, &Game::changed, this, &ShopController::refreshMoney);
}

void ShopController::setupTableView()
{
    connect(m_navBar, &UINavBar::backTapped, this, [this] {
        if (NavigationController* nav = navigationController())
            nav->pop(true);
    });
    // There are always two rows: 0 is the top cell and 1 is the best offer.
    m_table->setNumberOfRows([] { return 2; });
    m_table->setCellForRow([this](int row) { return cellForRow(row); });
    connect(m_table, &TableView::rowSelected, this, [this](int row) {
        // Only the offer row reacts to selection; the top row's taps come through its own tiles.
        if (row == 1)
            openProduct(bestOfferPosition);
    });
    m_table->reloadData();
}

QWidget* ShopController::cellForRow(int row)
{
    if (row == 0) {
        auto* top = new TopCell;
        top->setObjectName(QStringLiteral("cell_top"));
        top->configure(m_activeIndex, shownProducts(), ShopRules::ownedProduct(m_activeIndex),
                       std::exchange(m_switched, false));
        connect(top, &TopCell::didChoseCategory, this, &ShopController::selectCategory);
        connect(top, &TopCell::didChoseProduct, this, &ShopController::openProduct);
        return top;
    }
    auto* best = new BestItemCell;
    best->setObjectName(QStringLiteral("cell_bestItem"));
    // Every category needs at least three products here, because at() is given position 2.
    best->configure(shownProducts().at(bestOfferPosition));
    connect(best, &BestItemCell::learnMoreTapped, this, [this] { openProduct(bestOfferPosition); });
    return best;
}

void ShopController::viewWillAppear(bool)
{
    // Back from the browser: the badge and the bought marks are what is true now.
    refreshMoney();
    // exchange returns the previous value. The first appearance skips the reload because
    // viewDidLoad has just filled the table; later appearances reload so the bought marks are
    // current.
    if (std::exchange(m_appeared, true))
        m_table->reloadData();
}

ShopRules::Visit ShopController::visit() const
{
    // The visit carries the story's category, or none when the shop was opened from the office.
    return ShopRules::Visit{m_storyCategory};
}

QList<Product> ShopController::shownProducts() const
{
    // The dereference relies on m_activeIndex being a known category. The constructor corrects it,
    // and selectCategory receives categories only from TopCell's list.
    return ShopCategories::fromIndex(m_activeIndex)->products();
}

void ShopController::selectCategory(int categoryIndex)
{
    // A refused category leaves everything as it was, the chosen tile included.
    if (!ShopRules::canShowCategory(categoryIndex, visit()))
        return;
    m_activeIndex = categoryIndex;
    // The flag is set before the reload so that the cellForRow run it triggers animates the tiles.
    m_switched = true;
    m_table->reloadData();
}

void ShopController::openProduct(int position)
{
    NavigationController* nav = navigationController();
    const QList<Product> products = shownProducts();
    // Nothing opens without a navigation controller or for a position outside the shown products.
    if (!nav || position < 0 || position >= products.size())
        return;
    auto* browser = new ProductController(m_game, m_navigator, products, position, visit());
    // The browser gets the opener so a story purchase can go back past the shop to it.
    browser->setOpener(m_opener);
    connect(browser, &ProductController::didPurchaseProduct, this, &ShopController::didPurchaseProduct);
    nav->push(browser, true);
}

void ShopController::didPurchaseProduct(const Product& product,
                                        const std::optional<StoryRules::Applied>& followUp)
{
    refreshMoney();
    // The browser's report is passed on unchanged to whoever presented the shop.
    Q_EMIT purchased(product, followUp);
}

void ShopController::refreshMoney()
{
    m_navBar->setMoney(m_game.money());
}

void ShopController::layoutSubviews()
{
    const QRect safe = safeArea();
    m_navBar->setGeometry(0, safe.top(), width(), 76);
    // The nav bar is 76 high from the safe top, and the table fills the rest. bottom() is top +
    // 75, so +1 is the first free row. A safe top of 44 puts the table at 120, with a height of
    // height() - 120.
    m_table->setGeometry(0, m_navBar->geometry().bottom() + 1, width(),
                         height() - m_navBar->geometry().bottom() - 1);
}

void ShopController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient runs vertically over the full height, from the first colour at the top to the
    // second at the bottom.
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, Color::hex(0x151628));
    background.setColorAt(1, Color::hex(0x0B0D15));
    p.fillRect(rect(), background);
}
