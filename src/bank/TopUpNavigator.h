#pragma once

#include "widgets/Navigator.h"

class Game;

/// The navigator the game's screens are handed: the top-up screen they ask
/// for is this folder's UITopUpController, playing the game the navigator
/// was made with.
class TopUpNavigator final : public Navigator {
public:
    /// `game` outlives the navigator.
    explicit TopUpNavigator(Game& game);

    Screen* pushTopUp(Screen* from, bool insufficientFunds) override;
    Screen* presentTopUp(Screen* from, bool insufficientFunds) override;

private:
    Game& m_game;
};
