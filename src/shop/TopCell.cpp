/*
 * Builds the shop's top row: a title, a horizontal strip of category tiles, and a horizontal row
 * of product tiles standing on a shelf image. The strip is ordered by categories() rather than by
 * category value. A tap therefore turns a position into a category, and configure turns the
 * category back into a position with tilePosition. configure stores the products, the bought
 * product, the animation flag and the chosen position before reloading both lists, because the
 * cell-building lambdas read those fields. The height is a fixed sum of spacing constants plus the
 * title's height.
 */
#include "TopCell.h"

#include "ProductCell.h"
#include "ShopCategoryCell.h"
#include "core/ShopCategories.h"
#include "platform/Strings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/TableView.h"

namespace {

constexpr int titleTop = 14;
constexpr int stripGap = 16;
constexpr int stripHeight = 120;
constexpr int tileWidth = 152;
constexpr int itemsGap = 30;
constexpr int itemsHeight = 180;
constexpr int itemsInset = 36;
constexpr int shelfHeight = 56;
constexpr int shelfBelowItems = 6;
constexpr int bottomGap = 16;

} // namespace

TopCell::TopCell(QWidget* parent)
    : QWidget(parent),
      m_title(new Label(Strings::localized(QStringLiteral("categories")), Fonts::bold(22), Qt::white, this)),
      m_categories(new TableView(Qt::Horizontal, this)),
      m_shelf(new ImageView(QStringLiteral("images_icon_shelf"), Images::ContentMode::AspectFit, this)),
      m_items(new TableView(Qt::Horizontal, this))
{
    setupLayout();
}

const QList<int>& TopCell::categories()
{
    // The display order differs from the category values: computers, hostings, servers, engines.
    static const QList<int> order = {ShopCategories::computers, ShopCategories::hostings,
                                     ShopCategories::servers, ShopCategories::engines};
    return order;
}

int TopCell::tilePosition(int categoryIndex)
{
    // indexOf gives -1 for a category missing from the order, and max turns that into 0, the first
    // tile.
    return std::max(0, int(categories().indexOf(categoryIndex)));
}

int TopCell::productTileWidth()
{
    // This fits two tiles across; a 390-wide screen gives (390 - 50) / 2 = 170.
    return (Screen::mainScreenSize().width() - 50) / 2;
}

void TopCell::setupLayout()
{
    m_title->setObjectName(QStringLiteral("label_categories"));
    m_categories->setObjectName(QStringLiteral("collectionView_categories"));
    m_shelf->setObjectName(QStringLiteral("imageView_shelf"));
    m_items->setObjectName(QStringLiteral("collectionView_items"));

    m_categories->setContentInsets(10, 10);
    m_categories->setNumberOfRows([] { return int(categories().size()); });
    m_categories->setLengthForRow([](int, int) { return tileWidth; });
    m_categories->setCellForRow([this](int position) {
        auto* tile = new ShopCategoryCell;
        const int category = categories().at(position);
        tile->setObjectName(QStringLiteral("category_%1").arg(category));
        // The dereference holds because every value in categories() is a known category.
        tile->configure(*ShopCategories::fromIndex(category), position == m_selectedIndex, m_animated);
        return tile;
    });
    connect(m_categories, &TableView::rowSelected, this, &TopCell::categoryTapped);

    m_items->setNumberOfRows([this] { return int(m_products.size()); });
    m_items->setLengthForRow([](int, int) { return productTileWidth(); });
    m_items->setCellForRow([this](int position) {
        auto* tile = new ProductCell;
        const Product& product = m_products.at(position);
        tile->setObjectName(QStringLiteral("product_") + product.id);
        // Only the product equal to the bought one gets the bought mark; with no bought product
        // none does.
        tile->configure(product, m_bought && *m_bought == product);
        return tile;
    });
    // The row position is forwarded as it stands. It indexes the same product list the controller
    // gave configure, and openProduct bounds-checks it.
    connect(m_items, &TableView::rowSelected, this, &TopCell::didChoseProduct);
    // The products stand on the upper part of the shelf.
    m_shelf->stackUnder(m_items);
}

void TopCell::configure(int categoryIndex, const QList<Product>& products,
                        const std::optional<Product>& bought, bool animated)
{
    m_animated = animated;
    m_products = products;
    m_bought = bought;
    // The fields are set before the reloads because both cell lambdas read them during reloadData.
    m_selectedIndex = tilePosition(categoryIndex);
    m_categories->reloadData();
    // The chosen tile in view, wherever it stands in the strip.
    m_categories->scrollToRow(m_selectedIndex);
    m_items->reloadData();
}

void TopCell::categoryTapped(int position)
{
    // Tapping the already chosen tile, or a position outside the strip, emits nothing.
    if (position == m_selectedIndex || position < 0 || position >= categories().size())
        return;
    // The new position is recorded before the category is sent out, and the next configure sets it
    // again from the category it is given.
    m_selectedIndex = position;
    Q_EMIT didChoseCategory(categories().at(position));
}

int TopCell::heightForWidth(int) const
{
    // The width is ignored. For example, a 27-high title gives 14 + 27 + 16 + 120 + 30 + 180 + 6 +
    // 16 = 409.
    return titleTop + m_title->sizeHint().height() + stripGap + stripHeight + itemsGap + itemsHeight +
           shelfBelowItems + bottomGap;
}

QSize TopCell::sizeHint() const
{
    return {Screen::mainScreenSize().width(), heightForWidth(Screen::mainScreenSize().width())};
}

void TopCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize title = m_title->sizeHint();
    // The title is at least as wide as the cell less 16 on each side.
    m_title->setGeometry(16, titleTop, std::max(title.width(), width() - 32), title.height());
    const int stripTop = titleTop + title.height() + stripGap;
    m_categories->setGeometry(0, stripTop, width(), stripHeight);
    const int itemsTop = stripTop + stripHeight + itemsGap;
    m_items->setGeometry(itemsInset, itemsTop, width() - 2 * itemsInset, itemsHeight);
    const int shelfBottom = itemsTop + itemsHeight + shelfBelowItems;
    // The shelf's bottom is 6 below the items' bottom, and its top is 56 above that. It therefore
    // overlaps the lower 50 pixels of the item row, which is stacked above it.
    m_shelf->setGeometry(16, shelfBottom - shelfHeight, width() - 32, shelfHeight);
}
