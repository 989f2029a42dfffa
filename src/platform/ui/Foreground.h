#pragma once

class QWidget;

namespace Foreground {

/// Brings a desktop window in front of the player, as a desktop program
/// does when it is started again: shown, out of the taskbar if minimised
/// (maximised or full screen as it was), raised and asked to take the
/// focus; under X11 the window manager is asked to activate it (EWMH's
/// _NET_ACTIVE_WINDOW), which brings the player to its workspace when it is
/// on another. The window manager has the last word on the focus (X11's
/// focus stealing prevention may leave it with the window in use and mark
/// this one as wanting attention).
void bringForward(QWidget* window);

} // namespace Foreground
