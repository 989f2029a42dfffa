#pragma once

#include "bank/BankScreen.h"
#include "bank/CardAnimationAnimatable.h"
#include "core/Card.h"

class Label;
class UIBankCardView;
class UpgradeBankAccountButton;

/// One account of the bank: its card drawn large, the tier's name, the
/// bank's line, the credit limit and the button that opens the card's
/// customisation. A card taken there is reported on (didChoseCreditCard)
/// to the accounts.
///
/// Children, by object name: "button_back", "view_money", "view_card",
/// "label_title", "label_description", "label_credit_title",
/// "label_credit" and "button_upgrade".
class BankAccountDetailsController : public BankScreen, public CardAnimationAnimatable {
    Q_OBJECT
public:
    BankAccountDetailsController(Game& game, const Card& card, QWidget* parent = nullptr);

    Card card() const { return m_card; }
    /// The drawn card, which the card transition flies to and from.
    QWidget* cardView() const override;

    static constexpr int cardInset = 20;
    static constexpr int buttonInset = 50;
    static constexpr int buttonBottom = 40;
    static constexpr int buttonHeight = 64;

Q_SIGNALS:
    /// A card was taken in the customisation opened from here.
    void didChoseCreditCard();

protected:
    void layoutSubviews() override;

private:
    void showCard();
    void openCustomization();

    const Card m_card;
    UIBankCardView* m_cardView;
    Label* m_title;
    Label* m_description;
    Label* m_creditTitle;
    Label* m_credit;
    UpgradeBankAccountButton* m_upgrade;
};
