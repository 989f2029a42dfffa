#pragma once

#include "core/Product.h"

#include <QList>
#include <QWidget>

#include <optional>

class ImageView;
class Label;
class TableView;

/// The first row of the shop's front page: a "categories" title, a strip of
/// the four category tiles, and the products of the category on show
/// standing on a shelf. It reports the player's taps and decides nothing:
/// which category may open, and what a product opens, are the page's.
///
/// Tapping another tile than the chosen one reports its category (once,
/// until the page fills the cell again); the chosen look moves only when the
/// page fills the cell again. Children: "label_categories",
/// "collectionView_categories" (tiles "category_<category index>"),
/// "imageView_shelf", "collectionView_items" (tiles "product_<id>").
class TopCell : public QWidget {
    Q_OBJECT
public:
    explicit TopCell(QWidget* parent = nullptr);

    /// The tiles' categories from the left: computers, hostings, cloud
    /// servers, engines.
    static const QList<int>& categories();
    /// The tile position of a category.
    static int tilePosition(int categoryIndex);

    /// Fills the cell: the category on show (chosen) and its products in
    /// catalogue order, the one the player owns (if any) marked. `animated`:
    /// the tiles fade to the choice (after a switch) rather than show it at once.
    void configure(int categoryIndex, const QList<Product>& products, const std::optional<Product>& bought,
                   bool animated);
    /// The tile position taken for the chosen one.
    int selectedIndex() const { return m_selectedIndex; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void didChoseCategory(int categoryIndex);
    /// A product tile was tapped: its position in the products.
    void didChoseProduct(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupLayout();
    void categoryTapped(int position);
    /// A product tile's width: half of the screen less 50.
    static int productTileWidth();

    QList<Product> m_products;
    std::optional<Product> m_bought;
    int m_selectedIndex = 0;
    bool m_animated = false;
    Label* m_title;
    TableView* m_categories;
    ImageView* m_shelf;
    TableView* m_items;
};
