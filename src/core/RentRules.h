#pragma once

#include "core/OfficeType.h"
#include "core/StoryRules.h"

#include <optional>

/// Renting an office on the city map.
///
/// Opened by the story, renting is free and moves the story to the office's
/// follow-up passage; opened by the relocate button, the rent is tested
/// against the spendable funds and taken money first. Either way the office
/// is stored. Everything a rent changes is one step (Game stores it in one
/// transaction), so a game closed at any moment after the tap relaunches
/// with the office, the debit and the story's step all there, or none.
class RentRules {
public:
    struct Rent {
        enum class Outcome {
            Short,  // the player must top up first: nothing changed
            Rented, // the office is stored (and paid for, from the office)
        };
        Outcome outcome = Outcome::Short;
        /// The story's follow-up, applied already; only for a rent the story asked for.
        std::optional<StoryRules::Applied> followUp;
    };

    static Rent rent(OfficeType office, bool openedByStory);
};
