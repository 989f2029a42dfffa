#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

/// A connection of the test's own to an X display, to see its windows as a
/// launcher or a pager does and to ask what a pager asks.
class XClient {
public:
    explicit XClient(const QString& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool isValid() const { return m_connection && !xcb_connection_has_error(m_connection) && m_root; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char* name);
    /// The bytes of a property of `window`; empty when it has none.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);
    /// The 32-bit values of a property (CARDINAL, WINDOW) named `name`.
    QList<uint32_t> values(xcb_window_t window, const char* name);
    /// The first of them, or nothing when the property is not set.
    std::optional<uint32_t> value(xcb_window_t window, const char* name);
    /// Whether `window` is mapped and so are all its ancestors.
    bool isViewable(xcb_window_t window);
    /// The window of process `pid` among those the window manager manages
    /// (_NET_CLIENT_LIST), or 0.
    xcb_window_t managedWindowOf(qint64 pid);
    /// Sends the root window a client message of `type` with `data`, as a
    /// pager sends its requests to the window manager.
    void askWindowManager(xcb_window_t window, const char* type, const QList<uint32_t>& data);

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};
