#pragma once

#include <QList>
#include <QString>
#include <QUrl>

/// Where the game's own requests may go. A request starts at an address of
/// the settings that isAllowed() accepts. A redirect is followed only to that
/// same address: the same scheme, host and port, another path or query being
/// fine. Anything else ends the exchange, before anything is sent to the
/// target, so the key and the event a request carries never reach an address
/// nobody configured.
class RedirectPolicy {
public:
    /// True for https addresses, and for plain http to this machine
    /// (127.0.0.1, ::1, localhost), which tests serve.
    static bool isAllowed(const QUrl& url);

    /// True when `target` has the scheme, host and port of `start` (a port
    /// left out counts as the scheme's own) and `start` itself is allowed.
    static bool isSameAddress(const QUrl& start, const QUrl& target);

    /// The redirects one exchange followed so far, from the address it
    /// started at.
    class Trail {
    public:
        explicit Trail(const QUrl& start);

        /// Empty when the redirect to `target` (absolute) may be followed,
        /// and then noted; otherwise why not, for the log: another address,
        /// an address the exchange was at before (a loop), or one redirect
        /// more than maxRedirects.
        QString follow(const QUrl& target);

    private:
        QUrl m_start;
        QList<QUrl> m_visited; // the start first
    };

    static constexpr int maxRedirects = 5;
};
