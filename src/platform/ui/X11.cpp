/*
 * Thin helpers over XCB that reuse Qt's own X connection: connection() finds it when the platform
 * is xcb, atom() interns a name on it, and sendToRoot() sends a client message to a root window
 * and flushes.
 */
#include "X11.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdlib>

namespace X11 {

xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // XCB allocates the reply for the caller to free; freeing a null reply does nothing.
    std::free(reply);
    return found;
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t root, const xcb_client_message_event_t& message,
                uint32_t events)
{
    xcb_send_event(connection, false, root, events, reinterpret_cast<const char*>(&message));
    // Flushed so the message leaves now rather than waiting in XCB's output buffer.
    xcb_flush(connection);
}

} // namespace X11
