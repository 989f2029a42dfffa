#pragma once

#include "core/Card.h"
#include "platform/ui/Screen.h"

#include <QPointer>

#include <optional>

class Game;
class ImageView;
class TableView;
class UINavBar;

/// The one screen for a step the player cannot afford, and the screen
/// behind the money badges.
///
/// Opened for a step that cannot be afforded it shows one row, the
/// credit-card row, whose selection leads to the bank's accounts (a card's
/// credit limit counts towards every funds test); opened from a money badge
/// it shows only its background and its bar. It moves no story, changes no
/// balance and reports nothing back: after returning, the player repeats
/// the step. It logs why it was opened once, when it loads, and shows the
/// stored card and the money afresh whenever it appears again and after
/// every step of the game.
///
/// Its back button and Esc close it, whether it was pushed or presented: a
/// presented screen whose back button did nothing would trap a player who
/// has no sheet to swipe away.
///
/// Children, by object name: "imageView_background", "view_navBar" (with
/// "button_back" and "view_money"), "collectionView" and its one row
/// "cell_notEnough" (NotEnoughCreditCardCell).
class UITopUpController : public Screen {
    Q_OBJECT
public:
    UITopUpController(Game& game, bool insufficientFunds, QWidget* parent = nullptr);

    /// Opened for a step the player cannot afford; fixed for the screen's life.
    const bool isInsufficientFunds;

    /// Pushes a new top-up screen onto `from`'s navigation stack. A screen on
    /// no stack shows nothing (and gets nullptr): the step simply does not go
    /// ahead.
    static UITopUpController* pushOn(Screen* from, Game& game, bool insufficientFunds);
    /// Presents a new top-up screen over `from`, as the bank's screens (on no
    /// stack) open it.
    static UITopUpController* presentOn(Screen* from, Game& game, bool insufficientFunds);

    /// The bar's height on a screen of that native height in pixels: taller
    /// on the phones with a notch, whose screens are 1792, 2436 or 2688
    /// pixels high.
    static int navBarHeight(int nativeScreenHeight);

Q_SIGNALS:
    /// The player selected the credit-card row, which leads to the bank's
    /// accounts.
    void creditCardRowSelected();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void layoutSubviews() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupLayout();
    QWidget* makeRow();
    /// The card stored as the player's, if any.
    std::optional<Card> storedCard() const;
    /// Presents the bank's accounts, full screen.
    void openBankAccounts();
    /// A card was taken in the bank: the row and the badge show it, and the
    /// bank's screens close.
    void closeBank();
    /// The row and the badge as the saved game has them now.
    void showStoredCardAndMoney();
    /// Pops the screen, or dismisses it when it was presented.
    void goBack();

    Game& m_game;
    ImageView* m_background;
    UINavBar* m_navBar;
    TableView* m_rows;
    QPointer<Screen> m_bankAccounts;
    bool m_goingBack = false;
};
