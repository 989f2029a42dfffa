/*
 * Runs each rule of the core through play, which opens a store transaction, runs the rule, logs
 * the event its outcome carries and commits. Each step method then decides from the outcome
 * whether to emit changed. The queries hold no state of their own: each one goes to StorageManager
 * or a rules class on every call. The two look-only methods log without a transaction and write
 * nothing.
 */
#include "Game.h"

#include "LaunchRules.h"
#include "ShopCategories.h"
#include "StorageManager.h"
#include "platform/Analytics.h"
#include "platform/KeyValueStore.h"

#include <type_traits>

namespace {

StorageManager& state()
{
    return StorageManager::shared();
}

void log(const GameEvent& event)
{
    Analytics::shared().logEvent(event.name, event.properties);
}

// The event a rule's outcome carries, if it has one.
template <typename Outcome> std::optional<GameEvent> eventOf(const Outcome& outcome)
{
    // Chosen at compile time: a rule that returns a GameEvent logs it, an outcome with an event
    // member logs that member when set, and anything else, such as earnReward's qint64, logs
    // nothing.
    if constexpr (std::is_same_v<Outcome, GameEvent>)
        return outcome;
    else if constexpr (requires { outcome.event; })
        return outcome.event;
    else
        return std::nullopt;
}

// One step of the player's: whatever the rule writes is stored together, in
// one store transaction, and the event its outcome carries is logged within
// that transaction, as part of the step.
template <typename Rule> auto play(Rule rule)
{
    // The store learns how the core reads each key before the first step
    // opens its transaction: only outside one can it mend a value that does
    // not read as its kind, and the rule would read that value as 0.
    state();
    KeyValueStore::Transaction transaction;
    const auto outcome = rule();
    // Logged even for outcomes that changed nothing, such as a Short takeOnPlans carrying its
    // Tapped Plan event.
    if (const std::optional<GameEvent> event = eventOf(outcome))
        log(*event);
    transaction.commit();
    return outcome;
}

} // namespace

Game::Game(QObject* parent) : QObject(parent) {}

qint64 Game::money() const
{
    return state().totalMoney();
}

qint64 Game::subscribers() const
{
    return state().subscribers();
}

qint64 Game::spendableFunds() const
{
    return state().spendableFunds();
}

const Level* Game::currentPassage() const
{
    return Level::find(state().currentLevel());
}

QString Game::currentLevel() const
{
    return state().currentLevel();
}

std::optional<QString> Game::company() const
{
    return state().company();
}

std::optional<OfficeType> Game::office() const
{
    const auto stored = state().office();
    // A stored value that OfficeType does not know reads as no office here, while hasOffice still
    // reports it.
    return stored ? OfficeType::fromRawValue(*stored) : std::nullopt;
}

std::optional<QString> Game::hired(Teams kind) const
{
    return HiringRules::hired(kind);
}

std::optional<Team> Game::member(Teams kind) const
{
    const auto stored = hired(kind);
    return stored ? Team::fromRawValue(*stored) : std::nullopt;
}

std::optional<int> Game::computerTier() const
{
    const auto stored = state().computer();
    if (!stored)
        return std::nullopt;
    const auto computer = ShopCategories::computerFromRawValue(*stored);
    // A stored computer value that ShopCategories does not know reads as none.
    return computer ? std::optional<int>(int(*computer)) : std::nullopt;
}

Card Game::chosenCard() const
{
    return state().chosenCreditCard();
}

bool Game::hasChosenCard() const
{
    return state().chosenCard().has_value();
}

bool Game::offersHire() const
{
    return HiringRules::offersHire();
}

Teams Game::nextKindToHire() const
{
    return HiringRules::nextKindToHire();
}

std::optional<Resume> Game::resumeOf(Team member) const
{
    return HiringRules::resumeOf(member);
}

bool Game::isAtBeginning() const
{
    const Level* here = currentPassage();
    // Pointer identity: a passage that only shares the beginning's name is not it, and a null
    // passage is never the beginning.
    return here && here == StoryRules::beginning();
}

bool Game::hasOffice() const
{
    return state().office().has_value();
}

bool Game::haveSeenReview() const
{
    return state().haveSeenReview();
}

StoryRules::Step Game::answer(int index)
{
    const StoryRules::Step step = play([&] { return StoryRules::answer(index); });
    // Only an ignored tap skips changed().
    if (step.tap.kind != StoryRules::Tap::Kind::Ignored)
        Q_EMIT changed();
    return step;
}

RentRules::Rent Game::rent(OfficeType office, bool openedByStory)
{
    const RentRules::Rent outcome = play([&] { return RentRules::rent(office, openedByStory); });
    if (outcome.outcome == RentRules::Rent::Outcome::Rented)
        Q_EMIT changed();
    return outcome;
}

ShopRules::Purchase Game::unlock(const Product& product, const ShopRules::Visit& visit)
{
    const ShopRules::Purchase outcome = play([&] { return ShopRules::unlock(product, visit); });
    if (outcome.outcome == ShopRules::Purchase::Outcome::Bought)
        Q_EMIT changed();
    return outcome;
}

HiringRules::Hire Game::hire(const Resume& resume, int row, bool openedByStory)
{
    const HiringRules::Hire outcome = play([&] { return HiringRules::hire(resume, row, openedByStory); });
    if (outcome.outcome == HiringRules::Hire::Outcome::Hired)
        Q_EMIT changed();
    return outcome;
}

BankRules::Take Game::takeCard(const Card& card)
{
    const BankRules::Take take = play([&] { return BankRules::takeCard(card); });
    // Updated and Purchased both store a card, so both announce; only Short leaves the store as it
    // was.
    if (take.outcome != BankRules::Take::Outcome::Short)
        Q_EMIT changed();
    return take;
}

BankRules::Take Game::takeOnPlans(const Card& card)
{
    const BankRules::Take take = play([&] { return BankRules::takeOnPlans(card); });
    if (take.outcome != BankRules::Take::Outcome::Short)
        Q_EMIT changed();
    return take;
}

qint64 Game::earnReward(Cards::Tier tier, qint64 amount)
{
    const qint64 left = play([&] { return BankRules::earnReward(tier, amount); });
    // Announced on every call: even a reward of 0 stores the counter.
    Q_EMIT changed();
    return left;
}

BankRules::AdClosed Game::adClosed(const Card& card)
{
    const BankRules::AdClosed outcome = play([&] { return BankRules::adClosed(card); });
    // LoadNext writes nothing, so only Taken announces.
    if (outcome.outcome == BankRules::AdClosed::Outcome::Taken)
        Q_EMIT changed();
    return outcome;
}

void Game::startOver()
{
    // Announced on every call, whatever the outcome.
    play([] { return StoryRules::startOver(); });
    Q_EMIT changed();
}

void Game::launched()
{
    play([] { return LaunchRules::launched(); });
}

void Game::topUpOpened(bool insufficientFunds)
{
    // Logged straight away, outside play: nothing is written, so no transaction is opened.
    log(BankRules::topUpEvent(insufficientFunds));
}

void Game::planTapped(const Card& card)
{
    log(BankRules::tappedPlanEvent(card));
}
