#pragma once

#include "ProductCard.h"
#include "core/ShopCategories.h"

class UIConfigStackView;

/// The product browser's page for one computer tier: a desk set-up, the
/// tier's name and price line, its hardware in two columns (processor,
/// graphics and storage on the left; memory and monitor on the right) and
/// the unlock button. Children besides the card's: "imageView_picture",
/// "label_price", "stackView_processor", "stackView_ram",
/// "stackView_graphics", "stackView_monitor", "stackView_hardDrive" and
/// the never shown "stackView_render".
class ComputerCell : public ProductCard {
    Q_OBJECT
public:
    explicit ComputerCell(QWidget* parent = nullptr);

    void configure(ShopCategories::Computers type, ShopRules::CardState state);

protected:
    int titleGap() const override { return 16; }
    int pictureMargin() const override { return 56; }
    int contentHeight(int textWidth) const override;
    void layoutContent(int top, int left, int textWidth) override;

private:
    int rowHeight() const;

    Label* m_price;
    UIConfigStackView* m_processor;
    UIConfigStackView* m_ram;
    UIConfigStackView* m_graphics;
    UIConfigStackView* m_monitor;
    UIConfigStackView* m_hardDrive;
    UIConfigStackView* m_render;
};
