#pragma once

#include "RedirectPolicy.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

/// One GET of a small document, for the checks the game makes at launch.
///
/// Launch waits on these, so a download always ends: with the body, or with
/// an error after a failure, a refused redirect, a body over the size cap or
/// our own timeout (the request is aborted then). The completion runs exactly
/// once, on the thread that started the download, unless `context` is
/// destroyed first: then the request is aborted and the completion dropped.
///
/// Error texts never contain the address: addresses are settings and may
/// carry keys.
class Download {
public:
    struct Options {
        int timeoutMs = 10'000;
        qint64 maxBytes = 64 * 1024;
    };
    /// The body on success (possibly empty), or none and an error.
    using Completion = std::function<void(const std::optional<QByteArray>& body, const QString& error)>;

    /// Starts the download; `url` must pass RedirectPolicy::isAllowed(), and
    /// so must every redirect (a refused one ends the download with an error).
    static void get(const QUrl& url, const Options& options, QObject* context, Completion completion);

    /// The same as RedirectPolicy::isAllowed(), for callers that have not
    /// moved to it yet.
    static bool isAllowedAddress(const QUrl& url) { return RedirectPolicy::isAllowed(url); }

    /// Parses an address from the settings: none when empty, relative or
    /// malformed.
    static std::optional<QUrl> parseAddress(const QString& text);
};
