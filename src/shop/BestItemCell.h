#pragma once

#include "core/Product.h"

#include <QWidget>

class AlignedImageView;
class Label;
class PriceLabel;
class QPushButton;
class View;

/// The best-offer card of the shop's front page: a ribbon, the product's
/// name, a slogan, an old price a quarter above the real one struck through
/// beside the real price, a "Learn More" button, and a large picture of the
/// product running off the card's right edge. A tap on the card is its
/// list's to report; a tap on the button is learnMoreTapped(), which opens
/// the same product.
///
/// Children: "view_background" (the card), "view_offer" (the ribbon),
/// "label_offer", "imageView_illusion" (the ribbon's fold), "label_title",
/// "label_about", "label_oldPrice", "label_newPrice", "label_learnMore",
/// "imageView_product".
class BestItemCell : public QWidget {
    Q_OBJECT
public:
    explicit BestItemCell(QWidget* parent = nullptr);

    void configure(const Product& product);

    /// The struck-through price: a quarter above the price, whole dollars.
    static qint64 oldPrice(qint64 price);
    /// The offer's picture: the computers' larger desk set-ups, else the
    /// product's own.
    static QString pictureOf(const Product& product);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void learnMoreTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    /// The card's height at a card width.
    int cardHeight(int cardWidth) const;

    View* m_card;
    AlignedImageView* m_fold;
    View* m_ribbon;
    Label* m_offer;
    Label* m_title;
    Label* m_about;
    PriceLabel* m_oldPrice;
    PriceLabel* m_newPrice;
    QPushButton* m_learnMore;
    AlignedImageView* m_picture;
};
