/*
 * Forwards both top-up requests to UITopUpController, pushed or presented from the given screen,
 * playing the game held by reference.
 */
#include "bank/TopUpNavigator.h"

#include "bank/UITopUpController.h"

TopUpNavigator::TopUpNavigator(Game& game) : m_game(game) {}

Screen* TopUpNavigator::pushTopUp(Screen* from, bool insufficientFunds)
{
    return UITopUpController::pushOn(from, m_game, insufficientFunds);
}

Screen* TopUpNavigator::presentTopUp(Screen* from, bool insufficientFunds)
{
    return UITopUpController::presentOn(from, m_game, insufficientFunds);
}
