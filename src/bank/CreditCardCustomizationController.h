#pragma once

#include "bank/BankScreen.h"
#include "bank/CardAnimationAnimatable.h"
#include "core/Card.h"

#include <QList>

class Label;
class RewardedAdSlot;
class TableView;
class UIBankCardView;
class UpgradeBankAccountButton;
class WatchAdsButton;

/// What the customisation's option list chooses between.
enum class CardAppearance { color, material };

/// The card's customisation: the player picks a tier ("material") and a
/// colour and takes the card on show: free for another colour of the tier
/// they hold, otherwise for its price in money (the top-up screen opens
/// when the money is short) or by watching the tier's count of rewarded
/// ads (the ad unit is the `ads/rewardedAdUnit` setting). A card taken is reported
/// (didChoseCreditCard); the screen that opened the bank then closes the
/// bank's screens together.
///
/// Children, by object name: "button_back", "view_money", "label_title",
/// "view_card", "collectionView_top" (items "cell_option"),
/// "collectionView_bottom" (items "cell_choice"), "button_upgrade",
/// "label_or" and "button_watch".
class CreditCardCustomizationController : public BankScreen, public CardAnimationAnimatable {
    Q_OBJECT
public:
    CreditCardCustomizationController(Game& game, const Card& card, QWidget* parent = nullptr);

    /// The card the screen was opened with.
    Card card() const { return m_card; }
    /// The card on show, which a tap on the upgrade button takes.
    Card shownCard() const { return m_shown; }
    CardAppearance selectedOption() const { return m_options.at(m_selectedOption); }
    /// The drawn card, which the card transition flies to and from.
    QWidget* cardView() const override;

    /// The option list's items, in order.
    static QList<CardAppearance> options();
    static QString title(CardAppearance option);
    /// The material list: each tier in its first colour.
    static QList<Card> materials();
    /// A tier's colours in the order the colour list shows them.
    static QList<Card> colours(Cards::Tier tier);

    static constexpr int optionLength = 120;
    static constexpr int optionsHeight = 60;
    static constexpr int choiceLength = 64;
    static constexpr int buttonInset = 36;
    static constexpr int buttonHeight = 64;
    static constexpr int homeIndicator = 34;

Q_SIGNALS:
    /// The card on show was taken and is now the chosen card.
    void didChoseCreditCard();

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;

private:
    void setupViews();
    void selectOption(int row);
    void selectChoice(int row);
    /// The card on show, its buttons and the lists as they now are.
    void showCard(const Card& card);
    /// The choice list's items: the materials, or the colours of the tier on show.
    QList<Card> choices() const;
    void upgrade();
    void watch();
    /// An ad closed: the next one loads while ads are left, else the card
    /// on show is taken.
    void adClosed();
    static void showNotReady();
    void taken();
    /// Scrolls a list so that its item `row` is in the middle.
    static void centre(TableView* list, int row, int length, bool animated);
    /// The room before and after the items of a list of items this long.
    static int insetFor(int length);

    const Card m_card;
    Card m_shown;
    const QList<CardAppearance> m_options;
    int m_selectedOption = 0;
    bool m_watchHidden = false;
    bool m_taken = false;
    RewardedAdSlot* m_ads = nullptr;

    Label* m_title;
    UIBankCardView* m_cardView;
    TableView* m_top;
    TableView* m_bottom;
    UpgradeBankAccountButton* m_upgrade;
    Label* m_or;
    WatchAdsButton* m_watch;
};
