#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

/// Remote configuration as the game uses it: in-app defaults, a fetch of the
/// remote values, an activation that makes the fetched values the ones read.
/// RemoteConfigClient is the real one; tests use fakes.
class RemoteConfig {
public:
    /// The error a fetch completes with when no address is configured: a
    /// normal set-up (the defaults apply), not a failure worth a warning.
    static QString noAddressError() { return QStringLiteral("no remote configuration address"); }

public:
    /// An empty error means success.
    using FetchCompletion = std::function<void(const QString& error)>;
    using ActivateCompletion = std::function<void(bool changed, const QString& error)>;

    virtual ~RemoteConfig() = default;

    virtual void setDefaults(const QVariantMap& defaults) = 0;
    /// Fetches unless the last successful fetch is younger than
    /// `expirationSeconds`. The completion runs exactly once, never before
    /// fetch() returns.
    virtual void fetch(int expirationSeconds, FetchCompletion completion) = 0;
    /// Makes the last fetched values the active ones; `changed` says whether
    /// that changed anything.
    virtual void activate(ActivateCompletion completion) = 0;
    /// The active value of `key` as text, else its default; none when
    /// neither has one.
    virtual std::optional<QString> stringValue(const QString& key) const = 0;
};
