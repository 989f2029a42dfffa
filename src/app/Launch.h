#pragma once

#include "AppDelegate.h"

#include <memory>

/// Starts the game the way the executable does: the application's names,
/// the bundled fonts, the launch sequence of a new AppDelegate, and its
/// window at the game's size, shown. main() and the playthrough test both
/// start the game through here, so the test plays the game as it ships.
namespace Launch {

/// The application's names, which decide where the saved game lives.
void setApplicationNames();

/// Launches the game; the returned delegate owns the window and the game.
/// Null when the launch sequence fails.
std::unique_ptr<AppDelegate> start(AppDelegate::LaunchSteps steps = {});

} // namespace Launch
