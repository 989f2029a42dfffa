#pragma once

#include "platform/ui/Screen.h"

class DataView;
class Game;
class ImageButton;

/// What the bank's own screens (accounts, account details, card
/// customisation) have in common: the dark gradient behind them, the round
/// back button at the top left and the money badge at the top right.
///
/// The badge shows the money after every step of the game and opens the
/// top-up screen over the screen when tapped. The back button and Esc close
/// the screen, once, and not while it presents something of its own.
///
/// Children, by object name: "button_back", "view_money".
class BankScreen : public Screen {
    Q_OBJECT
public:
    explicit BankScreen(Game& game, QWidget* parent = nullptr);

    /// The background's colours, top to bottom.
    static constexpr quint32 topColour = 0x151628;
    static constexpr quint32 bottomColour = 0x0C0E16;

protected:
    Game& game() const { return m_game; }
    /// The badge's bottom edge, which the screens lay out from.
    int moneyBottom() const;

    void viewDidAppear(bool animated) override;
    /// Places the back button and the badge; subclasses call it first.
    void layoutSubviews() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    /// Closes the screen, animated, unless it presents another or is on its
    /// way out already.
    void goBack();

private:
    void showMoney();

    Game& m_game;
    ImageButton* m_back;
    DataView* m_money;
    bool m_goingBack = false;
};
