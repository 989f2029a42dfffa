/*
 * Turns each launch into its story event, clearing the saved first-launch flag the first time.
 */
#include "core/LaunchRules.h"

#include "core/StorageManager.h"

GameEvent LaunchRules::launched()
{
    StorageManager& state = StorageManager::shared();
    if (!state.launchedFirstTime())
        return {QStringLiteral("App Launched"), {}};
    state.setLaunchedFirstTime(false);
    return {QStringLiteral("App Launched first time"), {}};
}
