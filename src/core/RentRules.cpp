/*
 * Rents an office. A rent the player opens is checked and debited first; one the story opens is
 * free and returns the story's follow-up.
 */
#include "core/RentRules.h"

#include "core/StorageManager.h"

RentRules::Rent RentRules::rent(OfficeType office, bool openedByStory)
{
    StorageManager& state = StorageManager::shared();
    Rent result;
    if (!openedByStory) {
        // A rent the player cannot afford returns Short before anything is stored.
        if (!state.canAfford(office.price()))
            return result;
        state.debitMoneyFirst(office.price());
    }
    state.setOffice(office.rawValue());
    if (openedByStory)
        result.followUp = StoryRules::onDidChoseOffice(office);
    result.outcome = Rent::Outcome::Rented;
    return result;
}
