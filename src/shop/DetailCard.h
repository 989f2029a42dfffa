#pragma once

#include "ProductCard.h"

class UIConfigStackView;

/// The product card of an engine, a cloud server or a hosting: the picture,
/// the name, a description, and one figure under its heading (how many
/// users, how much storage, how stable), above the unlock button.
/// Children besides the card's: "imageView_icon", "label_subtitle" and the
/// figure's block, named by the card (its value is "label_value").
class DetailCard : public ProductCard {
    Q_OBJECT
protected:
    /// `titleLines`: 1, or at most 2 for names that may wrap.
    DetailCard(const char* blockName, const char* headingKey, int titleLines, QWidget* parent);

    /// A name given either as a string-table key or as the text itself.
    static QString nameText(const char* value, bool isKey);

    void showDetail(const QString& title, const QString& subtitle, const QString& figure,
                    const QString& picture, qint64 price, ShopRules::CardState state);

    int contentHeight(int textWidth) const override;
    void layoutContent(int top, int left, int textWidth) override;
    /// Below the figure: what a card adds (the engines' platforms).
    virtual int extraHeight() const { return 0; }
    virtual void layoutExtra(int /*top*/, int /*left*/, int /*textWidth*/) {}

private:
    int titleHeight(int textWidth) const;

    Label* m_subtitle;
    UIConfigStackView* m_block;
    int m_titleLines;
};
