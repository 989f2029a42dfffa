#pragma once

#include "AppDelegate.h"

#include <memory>

/// Starts the game the way the executable does: the application's names,
/// the bundled fonts, the launch sequence of a new AppDelegate, and its
/// window, shown. main() and the playthrough test both start the game
/// through here, so the test plays the game as it ships.
namespace Launch {

/// Called first thing in main, before the application is made: starts
/// reading the system's font configuration on a thread of its own, while
/// Qt connects to the display (under X11 the main thread mostly waits on
/// the X server then). start() waits for it before the first font is
/// registered.
void beforeApplication();

/// The application's names, which decide where the saved game lives.
void setApplicationNames();

/// How the game's window is shown.
enum class Presentation {
    /// The window alone at the phone's size, as tests drive it through its
    /// own window handle.
    Phone,
    /// Inside a desktop frame that keeps it centred and scaled to fit, at a
    /// size that suits the screen (what the executable shows).
    Desktop,
};

/// Launches the game; the returned delegate owns the window and the game.
/// Null when the launch sequence fails.
std::unique_ptr<AppDelegate> start(AppDelegate::LaunchSteps steps = {},
                                   Presentation presentation = Presentation::Phone);

} // namespace Launch
