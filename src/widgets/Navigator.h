#pragma once

class Screen;

/// Opens for a screen what it asks for by what it is for, not by the class
/// that answers: the one top-up screen, which belongs to the bank, for the
/// shop, the hiring screen and the game screen, none of which include the
/// bank.
///
/// Screens are handed one with the game they play (it outlives them) and
/// hand it on to the screens they open. The game's is the bank's
/// `TopUpNavigator`.
class Navigator {
public:
    virtual ~Navigator() = default;

    /// The top-up screen, for a step the player cannot afford
    /// (`insufficientFunds`) or for a tap on a money badge, pushed onto
    /// `from`'s navigation stack. A screen on no stack gets nullptr and
    /// nothing is shown: the step simply does not go ahead.
    virtual Screen* pushTopUp(Screen* from, bool insufficientFunds) = 0;
    /// The same presented over `from`, for a screen on no stack.
    virtual Screen* presentTopUp(Screen* from, bool insufficientFunds) = 0;
};
