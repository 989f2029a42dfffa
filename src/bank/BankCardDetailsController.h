#pragma once

#include "bank/BankChain.h"
#include "bank/CardAnimationAnimatable.h"
#include "bank/StartupBankController.h"
#include "core/Card.h"
#include "platform/ui/Screen.h"

#include <QPointer>

class DataView;
class Game;
class ImageButton;
class Label;
class PageLinksRow;
class UIBankCardView;
class UIUpgradeButton;

/// One card tier before the player takes it: the card drawn large, its
/// name, description and credit limit, and the upgrade button (its price,
/// or the videos that earn it; "customize" for the held tier), which opens
/// the card choice. The money badge closes the plan screens together; the
/// close button closes this one.
///
/// When a card is chosen further on, it shows the card now stored, reports
/// `didChoseCreditCard()` and closes (unless its presenter has closed
/// everything already).
///
/// Children, by object name: "label_title", "button_close", "view_money",
/// "view_card", "label_description", "label_limit", "button_upgrade", the
/// links row "view_links".
class BankCardDetailsController : public Screen, public CardAnimationAnimatable {
    Q_OBJECT
public:
    explicit BankCardDetailsController(Game& game, QWidget* parent = nullptr);

    /// The card described: fills the screen from it.
    void setCard(const Card& card);
    Card card() const { return m_cardValue; }
    /// The card the card view shows (after a choice, the stored one).
    Card shownCard() const;
    /// The card the card transition flies to and from.
    QWidget* cardView() const override;

    /// The videos and addresses, for its footer and the card choice.
    void setServices(const BankChain::Services& services);
    void setPageAddresses(const QString& termsOfUse, const QString& privacyPolicy);
    /// The card choice this screen opened, while it is open.
    StartupBankController* cardChoice() const { return m_choice; }

Q_SIGNALS:
    void didChoseCreditCard();
    /// The money badge: the plan screens close together.
    void closeChainRequested();

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupViews();
    void showMoney();
    void upgradeTapped();
    void cardChosen();

    Game& m_game;
    Card m_cardValue = Cards::Classic::red;
    BankChain::Services m_services;
    bool m_leaving = false;
    QPointer<StartupBankController> m_choice;

    Label* m_title;
    ImageButton* m_close;
    DataView* m_money;
    UIBankCardView* m_card;
    Label* m_description;
    QWidget* m_limitStack;
    Label* m_limitCaption;
    Label* m_limit;
    UIUpgradeButton* m_upgrade;
    PageLinksRow* m_links;
};
