/*
 * Talks to an X server through libxcb. It connects to a named display, takes the first screen's
 * root window, interns atoms and reads window properties and map state. It finds a process's
 * window through the window manager's client list and posts client messages to the window manager.
 * Each query is a request followed by a blocking wait for its reply.
 */
#include "XClient.h"

#include <cstdlib>
#include <memory>

namespace {

// A reply of libxcb's, freed when it goes.
template <class T> std::unique_ptr<T, decltype(&std::free)> reply(T* value)
{
    // libxcb hands out replies allocated with malloc, so they are freed with `std::free`; a failed
    // request yields a null reply and a null pointer.
    return std::unique_ptr<T, decltype(&std::free)>(value, &std::free);
}

} // namespace

XClient::XClient(const QString& display)
{
    m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
    // On error, the root stays unset, and the destructor still disconnects the connection object.
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XClient::~XClient()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t XClient::atom(const char* name)
{
    // Passing false for only-if-exists creates the atom when it is missing; an error reply gives
    // XCB_ATOM_NONE.
    const auto found = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, false, uint16_t(qstrlen(name)), name), nullptr));
    return found ? found->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray XClient::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const auto value = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, false, window, name, type, 0, 1024), nullptr));
    if (!value)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(value.get())),
                      xcb_get_property_value_length(value.get()));
}

QList<uint32_t> XClient::values(xcb_window_t window, const char* name)
{
    const QByteArray bytes = property(window, atom(name), XCB_ATOM_ANY);
    // The count rounds down: 10 bytes give 2 values, and only 8 bytes are copied, in the order
    // they arrived.
    QList<uint32_t> found(bytes.size() / qsizetype(sizeof(uint32_t)));
    std::copy_n(bytes.constData(), found.size() * qsizetype(sizeof(uint32_t)), reinterpret_cast<char*>(found.data()));
    return found;
}

std::optional<uint32_t> XClient::value(xcb_window_t window, const char* name)
{
    const QList<uint32_t> found = values(window, name);
    return found.isEmpty() ? std::nullopt : std::optional<uint32_t>(found.first());
}

bool XClient::isViewable(xcb_window_t window)
{
    const auto attributes =
        reply(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t XClient::managedWindowOf(qint64 pid)
{
    for (const uint32_t window : values(m_root, "_NET_CLIENT_LIST")) {
        // A window without _NET_WM_PID gives nullopt, which never equals a wrapped pid.
        if (value(window, "_NET_WM_PID") == std::optional<uint32_t>(uint32_t(pid)))
            return window;
    }
    // A result of 0 means no managed window has that pid.
    return 0;
}

void XClient::askWindowManager(xcb_window_t window, const char* type, const QList<uint32_t>& data)
{
    // The message is zero-initialised, so unused data words stay zero; with format 32 it holds
    // five 32-bit words, and data beyond five is dropped.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(type);
    std::copy_n(data.cbegin(), std::min<qsizetype>(data.size(), 5), message.data.data32);
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The event goes to the root window with the substructure masks, where the window manager
    // listens for such requests.
    xcb_send_event(m_connection, false, m_root, events, reinterpret_cast<const char*>(&message));
    // The flush sends the request now rather than when the output buffer next fills.
    xcb_flush(m_connection);
}
