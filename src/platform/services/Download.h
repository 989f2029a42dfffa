#pragma once

#include "RedirectPolicy.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

/// One exchange with a server for a small answer: the GETs of the checks the
/// game makes at launch, and the POSTs of analytics upload.
///
/// Every exchange ends, and holds little: with the answer, or with an error
/// after a failure, a redirect refused (another address, a loop, more than
/// RedirectPolicy::maxRedirects), an answer over
/// the size cap (taken while it streams, and told by its length when it has
/// one) or our deadline for the whole exchange (which a server sending a
/// byte now and then does not push back). The request is aborted then. The
/// completion runs exactly once, on the thread that started the exchange,
/// unless `context` is destroyed first: then the request is aborted and the
/// completion dropped.
///
/// Error texts never contain the address: addresses are settings and may
/// carry keys.
class Download {
public:
    struct Options {
        /// For the whole exchange, from the start to the answer's last byte.
        int timeoutMs = 10'000;
        qint64 maxBytes = 64 * 1024;
    };
    /// The body on success (possibly empty), or none and an error.
    using Completion = std::function<void(const std::optional<QByteArray>& body, const QString& error)>;

    /// Starts a GET; `url` must pass RedirectPolicy::isAllowed(). A redirect
    /// is followed only to the same scheme, host and port, each address once
    /// (RedirectPolicy::Trail); any other ends the download with an error
    /// before anything is sent to its target.
    static void get(const QUrl& url, const Options& options, QObject* context, Completion completion);

    /// Starts a POST of `body` with the request's own headers (its URL must
    /// pass RedirectPolicy::isAllowed(), and redirects are followed as for
    /// get(), the headers going along: they only ever reach the address the
    /// request started at). The answer's body is what the completion gets.
    static void post(QNetworkRequest request, const QByteArray& body, const Options& options, QObject* context,
                     Completion completion);

    /// The same as RedirectPolicy::isAllowed(), for callers that have not
    /// moved to it yet.
    static bool isAllowedAddress(const QUrl& url) { return RedirectPolicy::isAllowed(url); }

    /// Parses an address from the settings: none when empty, relative or
    /// malformed.
    static std::optional<QUrl> parseAddress(const QString& text);

private:
    static void start(QNetworkRequest request, const QByteArray* body, const Options& options, QObject* context,
                      Completion completion);
};
