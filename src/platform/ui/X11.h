#pragma once

#include <xcb/xcb.h>

#include <cstdint>

/// The few X11 requests Qt has no call for (a launcher's startup notice, a
/// request to the window manager), made on Qt's own connection to the X
/// server.
namespace X11 {

/// Qt's connection to the X server, or nullptr when the application does
/// not run on X11 (Qt's xcb platform).
xcb_connection_t* connection();

/// The atom named `name`; XCB_ATOM_NONE when the server gives none.
xcb_atom_t atom(xcb_connection_t* connection, const char* name);

/// Sends `message` to those who listen on the root window `root` for
/// `events` (a launcher, the window manager), at once.
void sendToRoot(xcb_connection_t* connection, xcb_window_t root, const xcb_client_message_event_t& message,
                uint32_t events);

} // namespace X11
