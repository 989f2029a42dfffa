#pragma once

#include "core/ShopCategories.h"

#include <QWidget>

class ImageView;
class Label;
class View;

/// A category tile of the shop's front page: a rounded card with the
/// category's icon and title. The chosen tile is lit (icon and title at
/// full opacity, a blue border); the others are dimmed. Configured
/// `animated`, a tile fades to its look over `fadeSeconds`. Children:
/// "view_background" (the card), "imageView_icon", "label".
class ShopCategoryCell : public QWidget {
    Q_OBJECT
public:
    explicit ShopCategoryCell(QWidget* parent = nullptr);

    void configure(ShopCategories category, bool isChosen, bool animated);
    bool isChosen() const { return m_chosen; }

    static constexpr double fadeSeconds = 0.3;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void updateChosenState(bool animated);

    bool m_chosen = false;
    View* m_card;
    ImageView* m_icon;
    Label* m_label;
};
