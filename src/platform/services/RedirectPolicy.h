#pragma once

#include <QUrl>

#include <functional>

class QNetworkReply;
class QNetworkRequest;

/// Where the game's own requests may go: the address a request starts at and
/// every address it is redirected to alike. A redirect is checked before
/// anything connects to its target, so a key or an event never travels in
/// the clear because a server said so.
class RedirectPolicy {
public:
    /// True for https addresses, and for plain http to this machine
    /// (127.0.0.1, ::1, localhost), which tests serve.
    static bool isAllowed(const QUrl& url);

    /// Makes the request stop at every redirect, for guard() to decide.
    static void prepare(QNetworkRequest& request);
    /// Lets the reply follow the redirects isAllowed() accepts, each address
    /// once; any other, or one the exchange was at before (a loop), calls
    /// `refused` with why, which must end the reply (abort it).
    static void guard(QNetworkReply* reply, std::function<void(const QString& why)> refused);

    static constexpr int maxRedirects = 5;
};
