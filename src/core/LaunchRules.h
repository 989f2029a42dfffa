#pragma once

#include "core/GameEvent.h"

/// What a launch of the game changes: the first-launch flag.
class LaunchRules {
public:
    /// Clears `launchedFirstTime` and says which launch this is: "App
    /// Launched first time" once per saved game, "App Launched" after.
    static GameEvent launched();
};
