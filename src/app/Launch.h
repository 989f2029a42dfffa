#pragma once

#include "AppDelegate.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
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

/// How long an X server has to answer the display check. A working one
/// answers a new connection at once, over a slow remote link too; one that
/// froze, or a forwarding left behind, accepts it and never answers.
inline constexpr std::chrono::seconds xServerDeadline{5};

/// The window-system platforms Qt 6.4 tries in turn when the application
/// is made, for main()'s `arguments` in `environment`, as Qt picks them:
/// the last `-platform` (or `--platform`) given, else QT_QPA_PLATFORM, else
/// Wayland when the session says so (WAYLAND_DISPLAY set, or
/// XDG_SESSION_TYPE=wayland) and then X11 ("xcb"). Each entry as written,
/// options after a colon included ("offscreen:fontengine=freetype").
QStringList platformsToTry(const QStringList& arguments, const QProcessEnvironment& environment);

/// What the launch found of the display, before the application is made.
struct DisplayCheck {
    /// Why the application could not be made here, in one sentence for the
    /// player, or nothing when it can.
    QString problem;
    /// The platform to hand Qt (`-platform`), as written, options included:
    /// the one found working when Qt would try others before it, which
    /// cannot work and which Qt would warn about on the console. Nothing
    /// when Qt's own first choice is the one.
    QString platform;
};

/// Qt ends the program with an abort (and a core file) when none of the
/// platforms it tries finds its display, so the launch asks first, the way
/// Qt would connect: the X server named by `-display` or DISPLAY, the
/// Wayland compositor's socket (when Qt's Wayland platform is installed). A
/// platform that needs no display (offscreen, minimal) or that this cannot
/// check (eglfs, vnc...) is left to Qt. An X server has xServerDeadline to
/// answer: Qt would wait for one that froze for good. The problem says what
/// stopped each platform and what mends it, with the program as `arguments`
/// started it: no display, a virtual one (when xvfb-run is installed); a
/// Wayland session with no X11 whose compositor answers but Qt's Wayland
/// platform is missing, the package; an X server that refuses the game
/// for want of its cookie (the server's own reason told, libxcb kept off the
/// console), the user or XAUTHORITY to start it with; an X server without
/// the screen the display's name asks for (":0.1"), its first screen;
/// Wayland asked for by name (-platform, QT_QPA_PLATFORM) that cannot work,
/// the package it needs or the option that chooses X11.
/// A connection made to an X server stays open until endDisplayCheck(),
/// to be called once the application is made: an X server whose last
/// client leaves resets itself, and Qt would meet it resetting.
DisplayCheck checkDisplay(const QStringList& arguments);
void endDisplayCheck();

/// Ends the launcher's "starting" notice (startup notification, with the
/// DESKTOP_STARTUP_ID the game was started with) for a copy that leaves
/// without a window, such as a second copy that brought the first one
/// forward. Qt ends it itself when a window shows; nothing without X11 or
/// without an id.
void endStartupNotice();

/// The application's names, which decide where the saved game lives (and
/// the class of the X11 window, "Brimvale", which the menu entry's
/// StartupWMClass names).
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
