#pragma once

#include "bank/BankScreen.h"
#include "bank/CardAnimationAnimatable.h"
#include "core/Card.h"

#include <QList>
#include <QPointer>

class BankAccountDetailsController;
class CarouselView;
class Label;
class PageControl;

/// The bank's accounts: the accounts the player can open (BankRules::
/// accounts) as a carousel of previews that snaps to an account, with a
/// dot per account below that follows it. Selecting a preview opens the
/// account's details; a card taken further down reloads the accounts and
/// is reported on (didChoseCreditCard) to the screen that opened the bank,
/// which closes the bank's screens.
///
/// Children, by object name: "button_back", "view_money", "label_title",
/// "label_subtitle", "collectionView" (CarouselView, its items
/// "cell_account": BankAccountPreviewCell) and "pageControl".
class BankAccountsController : public BankScreen, public CardAnimationAnimatable {
    Q_OBJECT
public:
    explicit BankAccountsController(Game& game, QWidget* parent = nullptr);

    /// The accounts shown, in order.
    QList<Card> cards() const { return m_cards; }
    /// The card of the account last opened, while its preview is built;
    /// nullptr otherwise. The card transition flies from it.
    QWidget* cardView() const override;

    static constexpr int carouselHeight = 342;
    /// Items are the window's width less this; the first starts 20 in.
    static constexpr int itemShortfall = 120;
    static constexpr int leadingInset = 20;

Q_SIGNALS:
    /// A card was taken further down (the accounts have been reloaded).
    void didChoseCreditCard();

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;

private:
    void setupViews();
    /// The accounts as the saved game allows now, from the first.
    void loadCards();
    void openAccount(int index);

    QList<Card> m_cards;
    int m_opened = 0;
    Label* m_title;
    Label* m_subtitle;
    CarouselView* m_carousel;
    PageControl* m_pageControl;
};
