#pragma once

#include "DetailCard.h"
#include "core/ShopCategories.h"

/// The product browser's page for one game engine: picture, name,
/// description, how many users it carries ("stackView_capacity"), the
/// platforms it runs on ("label_section_supports" over
/// "imageView_icon_PC", "imageView_icon_mobile", "imageView_icon_console")
/// and the unlock button.
class EngineCell : public DetailCard {
    Q_OBJECT
public:
    explicit EngineCell(QWidget* parent = nullptr);

    void configure(ShopCategories::Engine type, ShopRules::CardState state);

protected:
    int extraHeight() const override;
    void layoutExtra(int top, int left, int textWidth) override;

private:
    void setPlatforms(ShopCategories::Engine type);

    Label* m_supports;
    ImageView* m_pc;
    ImageView* m_mobile;
    ImageView* m_console;
};
