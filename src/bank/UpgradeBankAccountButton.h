#pragma once

#include "core/Card.h"
#include "platform/ui/Button.h"

#include <QColor>

#include <optional>

class ImageView;
class Label;
class View;

/// The large action button of the account's screens: a face in the card's
/// first colour standing on an edge in its second that shows as a 4-point
/// strip below it; pressed, the face sinks onto the edge while the icon and
/// title stay where they are. It reads "customize" for a card of a tier the
/// player holds and the card's price otherwise. A tap is clicked().
///
/// Children, by object name: "view_background" (the edge), "view_front"
/// (the face), "imageView_icon" and "label".
class UpgradeBankAccountButton : public Button {
    Q_OBJECT
public:
    explicit UpgradeBankAccountButton(QWidget* parent = nullptr);

    /// Shows `title` as given (an empty one clears it).
    void setTitle(const QString& title);
    QString title() const;
    /// An icon before the title, by asset name; empty hides it and the title
    /// alone is centred.
    void setImage(const QString& name);
    QString image() const;

    /// Gives the button the card's look: no icon, the slabs in the card's
    /// gradient and an upper-case title that reads "customize" when the card
    /// is owned (`isOwned`, or the card is of `heldTier`) and "upgrade for"
    /// the card's price otherwise. The owner hands the held tier
    /// (BankRules::heldTier()); a Classic card is never owned through it.
    void configure(const Card& card, bool isOwned, std::optional<Cards::Tier> heldTier);

    QColor faceColour() const;
    QColor edgeColour() const;
    QColor titleColour() const;

    static constexpr int edge = 4;
    static constexpr qreal cornerRadius = 12;
    static constexpr int iconSpacing = 8;
    static constexpr int iconSize = 24;
    static constexpr double highlightSeconds = 0.3;

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRow();

    View* m_background;
    View* m_front;
    ImageView* m_icon;
    Label* m_label;
    int m_frontBottomInset = edge;
};
