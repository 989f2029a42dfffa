/*
 * Shows one category's products as full-screen pages of a paging table and tracks the page on show
 * in m_index. The pager asks cardFor for each page; cardFor builds the card for the product's
 * category and routes its unlock tap to unlock. unlock hands the purchase to ShopCheckout, and
 * only when the outcome is Bought does it rebuild the pages, refresh the badge and emit
 * didPurchaseProduct. The arrows (directionTapped) and swipes (scrollingStopped) both move
 * m_index, and each move re-decides which arrows show. The money badge follows Game::changed and
 * each appearance, and tapping it opens the top-up screen.
 */
#include "ProductController.h"

#include "CloudServerCell.h"
#include "ComputerCell.h"
#include "EngineCell.h"
#include "HostingCell.h"
#include "ShopCheckout.h"
#include "core/Game.h"
#include "core/ShopCategories.h"
#include "platform/ui/Color.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Views.h"
#include "widgets/DataView.h"
#include "widgets/Navigator.h"
#include "widgets/PagingTableView.h"

#include <algorithm>

// The starting index is clamped into the list. With 5 products, 7 becomes 4 and -1 becomes 0. With
// no products the upper bound is max(0, -1) = 0, so the index is 0. The children are only created
// here; they are wired in viewDidLoad.
ProductController::ProductController(Game& game, Navigator& navigator, const QList<Product>& products,
                                     int index, const ShopRules::Visit& visit, QWidget* parent)
    : Screen(parent), m_game(game), m_navigator(navigator), m_products(products),
      m_index(std::clamp(index, 0, std::max(0, int(products.size()) - 1))), m_visit(visit),
      m_pager(new PagingTableView(this)),
      m_left(new ImageButton(QStringLiteral("images_control_left"), this)),
      m_right(new ImageButton(QStringLiteral("images_control_right"), this)),
      m_back(new ImageButton(QStringLiteral("images_button_back"), this)),
      m_money(new DataView(DataType::money, DataView::Style::Game, this))
{
    setObjectName(QStringLiteral("productBrowser"));
    // Auto-fill makes Qt paint the palette's Window role behind the children, and the palette set
    // below supplies that colour.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Color::hex(0x08090D));
    setPalette(p);
}

void ProductController::setOpener(Screen* opener)
{
    // A QPointer reads null once the opener is destroyed, and ShopCheckout then skips the return
    // to it.
    m_opener = opener;
}

void ProductController::viewDidLoad()
{
    // This must run first: it fills the pager and scrolls to m_index, and the arrow state below
    // reads that index.
    setupCollectionView();
    updateArrowButtons(false);
    refreshMoney();
    // Whatever changes the balance (a purchase here or anywhere) shows at once.
    connect(&m_game, &Game::changed, this, &ProductController::refreshMoney);
}

void ProductController::setupCollectionView()
{
    m_pager->setObjectName(QStringLiteral("collectionView"));
    m_left->setObjectName(QStringLiteral("button_left"));
    m_right->setObjectName(QStringLiteral("button_right"));
    m_back->setObjectName(QStringLiteral("button_back"));
    m_money->setObjectName(QStringLiteral("view_money"));
    m_pager->setAllowsSelection(false);
    // Both lambdas are read on every reload, so the rows passed to cardFor stay within m_products.
    m_pager->setNumberOfRows([this] { return int(m_products.size()); });
    m_pager->setCellForRow([this](int row) { return cardFor(row); });
    // A swipe updates m_index only through this signal, which fires once the scrolling ends.
    connect(m_pager, &PagingTableView::scrollingStopped, this, &ProductController::scrollingStopped);
    connect(m_left, &QAbstractButton::clicked, this, [this] { directionTapped(-1); });
    connect(m_right, &QAbstractButton::clicked, this, [this] { directionTapped(1); });
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        // Without a navigation controller the back tap does nothing.
        if (NavigationController* nav = navigationController())
            nav->pop(true);
    });
    Gestures::onTap(m_money, [this] { balanceTapped(); });
    m_pager->reloadData();
    // The scroll comes after reloadData so that the page count already includes m_index. It is not
    // animated, so the browser opens on that product.
    m_pager->scrollToPage(m_index, false);
}

void ProductController::viewWillAppear(bool)
{
    // Back from the top-up screen, or from anywhere else: what is true now.
    refreshMoney();
}

void ProductController::layoutSubviews()
{
    const QRect safe = safeArea();
    m_pager->setGeometry(rect());
    // The arrows are 44 by 90 and sit flush with each edge, vertically centred. A height of 800
    // puts them at 355 to 445.
    m_left->setGeometry(0, height() / 2 - 45, 44, 90);
    m_right->setGeometry(width() - 44, height() / 2 - 45, 44, 90);
    m_back->setGeometry(24, safe.top() + 24, 24, 24);
    // The badge's pill centred on the back button's line.
    const int badgeWidth = 150;
    // The badge's top is 20 above the back button's centre line. With safe.top() at 0, the button
    // spans 24 to 47, its centre is 35, and the 42-high badge spans 15 to 56.
    m_money->setGeometry(width() - 20 - badgeWidth, m_back->geometry().center().y() - 20, badgeWidth, 42);
}

namespace {

// A card of the right kind for a catalogue entry, or none.
template <class Cell, class Type>
ProductCard* makeCard(const std::optional<Type>& type, ShopRules::CardState state)
{
    // The catalogue has no entry for this id, so no cell is built and cardFor falls back to an
    // empty page.
    if (!type)
        return nullptr;
    auto* cell = new Cell;
    cell->configure(*type, state);
    return cell;
}

} // namespace

QWidget* ProductController::cardFor(int row)
{
    const Product& product = m_products.at(row);
    // The state is read only when the card is built, so a card shows a new state only after
    // reloadCards rebuilds it.
    const ShopRules::CardState state = ShopRules::cardState(product);
    ProductCard* card = nullptr;
    // Computers, servers and hostings are looked up by raw value, engines by identifier. Any other
    // category leaves card null.
    switch (product.categoryIndex) {
    case ShopCategories::computers:
        card = makeCard<ComputerCell>(ShopCategories::computerFromRawValue(product.id), state);
        break;
    case ShopCategories::engines:
        card = makeCard<EngineCell>(ShopCategories::engineFromIdentifier(product.id), state);
        break;
    case ShopCategories::servers:
        card = makeCard<CloudServerCell>(ShopCategories::serverFromRawValue(product.id), state);
        break;
    case ShopCategories::hostings:
        card = makeCard<HostingCell>(ShopCategories::hostingFromRawValue(product.id), state);
        break;
    }
    if (!card)
        return new QWidget; // nothing the catalogue sells: an empty page
    card->setObjectName(QStringLiteral("card_") + product.id);
    // The product is captured by value, so each connection holds its own copy of the product its
    // card was built for.
    connect(card, &ProductCard::didTapUnlock, this, [this, product] { unlock(product); });
    return card;
}

void ProductController::unlock(const Product& product)
{
    // ShopCheckout shows the alert, opens the top-up screen, or returns to the opener. Only the
    // Bought outcome is acted on here.
    const ShopRules::Purchase outcome =
        ShopCheckout::unlock(m_game, m_navigator, this, product, m_visit, m_opener);
    if (outcome.outcome != ShopRules::Purchase::Outcome::Bought)
        return;
    // The pages are rebuilt so the bought card shows its new state, and the pager stays on the
    // same product.
    reloadCards();
    refreshMoney();
    Q_EMIT didPurchaseProduct(product, outcome.followUp);
}

void ProductController::reloadCards()
{
    m_pager->reloadData();
    m_pager->scrollToPage(m_index, false);
}

void ProductController::refreshMoney()
{
    m_money->setValue(m_game.money());
}

void ProductController::updateArrowButtons(bool animated)
{
    // With no products, last is -1, so both arrows hide.
    const int last = int(m_products.size()) - 1;
    const auto show = [animated](ImageButton* arrow, bool shown) {
        // A fading arrow takes no taps at once, so the index never leaves the products.
        ui::setUserInteractionEnabled(arrow, shown);
        if (animated)
            ui::animateAlpha(arrow, shown ? 1.0 : 0.0, arrowFadeSeconds);
        else
            ui::setAlpha(arrow, shown ? 1.0 : 0.0);
    };
    // With 3 products, index 0 shows only the right arrow, index 1 shows both, and index 2 shows
    // only the left.
    show(m_left, m_index > 0);
    show(m_right, m_index < last);
}

void ProductController::directionTapped(int step)
{
    // The clamp keeps the index in range. At index 4 of 5, a right tap stays at 4.
    m_index = std::clamp(m_index + step, 0, std::max(0, int(m_products.size()) - 1));
    updateArrowButtons();
    m_pager->scrollToPage(m_index, true);
}

void ProductController::scrollingStopped(int offset)
{
    // The stopped offset is turned back into a page from the page width, bounded by the product
    // count.
    m_index = PagingTableView::pageAt(offset, m_pager->pageWidth(), int(m_products.size()));
    updateArrowButtons();
}

void ProductController::balanceTapped()
{
    // The badge shows the money afresh when this screen appears again.
    if (navigationController())
        m_navigator.pushTopUp(this, false);
    else
        m_navigator.presentTopUp(this, false);
}
