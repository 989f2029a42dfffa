#pragma once

#include "core/Product.h"

#include <QWidget>

class ImageView;
class ProductStatusView;
class ShrinkingLabel;

/// A product tile on the shop's front page shelf: the product's name, its
/// price pill and its picture standing on the tile's bottom. The product
/// the player owns in its category is ticked and dimmed. Children:
/// "label_name", "statusView", "imageView_product", "imageView_tick".
class ProductCell : public QWidget {
    Q_OBJECT
public:
    explicit ProductCell(QWidget* parent = nullptr);

    /// `bought`: this is the product stored for its category.
    void configure(const Product& product, bool bought);
    bool isShownBought() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void layoutContent();

    ImageView* m_picture;
    ShrinkingLabel* m_name;
    ImageView* m_tick;
    ProductStatusView* m_status;
};
