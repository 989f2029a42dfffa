#pragma once

#include "core/BankRules.h"
#include "core/Card.h"
#include "platform/ui/Button.h"

#include <QColor>
#include <QList>

class Label;

/// The large button of the card details and the card choice that takes a
/// card: filled with the card's own gradient, it names the upgrade to the
/// card's tier over a line with the price (and, on the details, the videos
/// that earn the card instead). Offered the held tier, it reads "customize"
/// and shows no price. Dimmed when the money shown does not cover the price.
///
/// It reads nothing itself: its owner hands it the card and the bank's quote
/// for it (BankRules::quote), the same quote that decides what taking the
/// card does.
///
/// Children, by object name: "label_title", "label_price".
class UIUpgradeButton : public Button {
    Q_OBJECT
public:
    explicit UIUpgradeButton(QWidget* parent = nullptr);

    /// Shows `card` as `quote` has it. `showsAds` adds the rewarded-video
    /// alternative to the price line (the details); without it the lines dim
    /// when the money falls short (the card choice).
    void configure(const Card& card, const BankRules::Take& quote, bool showsAds);

    /// The fill, top colour first.
    QList<QColor> colors() const { return m_colors; }
    QString title() const;
    QString priceText() const;
    bool showsPrice() const;
    /// The lines' opacity: 0.5 dimmed, 1 otherwise.
    qreal linesAlpha() const;

    /// The title and price colours written on a card's gradient.
    struct TextColours {
        QColor title;
        QColor price;
    };
    static TextColours textColours(const Card& card);
    /// The fixed price text of a tier ("$2,750").
    static QString priceArgument(Cards::Tier tier);

    static constexpr qreal cornerRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateHighlight() override { update(); }

private:
    void setupLayout();

    QList<QColor> m_colors;
    Label* m_title;
    Label* m_price;
};
