#include "Foreground.h"

#include "X11.h"

#include <QWidget>

#include <cstdlib>

namespace Foreground {

namespace {

// Asks the window manager to activate `window` the way EWMH says: a
// _NET_ACTIVE_WINDOW message to the root window, which also takes the
// player to the window's workspace. Qt holds its own request back while
// the window manager keeps the window unmapped (on another workspace), and
// it stays so until the player goes there. Nothing off X11.
void askWindowManager(QWidget* window)
{
    xcb_connection_t* connection = X11::connection();
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    const xcb_window_t root = geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(geometry);
    const xcb_atom_t activate = X11::atom(connection, "_NET_ACTIVE_WINDOW");
    if (root == XCB_WINDOW_NONE || activate == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = activate;
    // From an application; with no time of a user's action (the request
    // came through the game's socket), and with no window of its own active.
    message.data.data32[0] = 1;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;
    X11::sendToRoot(connection, root, message,
                    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

} // namespace

void bringForward(QWidget* window)
{
    if (!window)
        return;
    window = window->window();
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    // Through the window handle (QWindow::requestActivate): a request the
    // window manager weighs.
    window->activateWindow();
    askWindowManager(window);
}

} // namespace Foreground
