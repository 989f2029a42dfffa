#pragma once

#include "platform/services/RemoteConfig.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

/// The remote configuration read at launch. Its one value, "reviewVersion",
/// names the app version under store review: that version runs in review
/// mode. Each fetch cycle ends by routing the app on (to its first screen),
/// exactly once, whether the configuration came or not.
class RemoteConfiguration : public QObject {
    Q_OBJECT
public:
    /// Created on first use with the client for `network/remoteConfigUrl`,
    /// which starts the first fetch.
    static RemoteConfiguration& shared();

    /// Starts fetch() at once. Without a client, the one for the configured
    /// address. Tests make their own managers with fakes.
    explicit RemoteConfiguration(std::unique_ptr<RemoteConfig> config = nullptr, QObject* parent = nullptr);
    ~RemoteConfiguration() override;

    /// "1.0" until the remote value is activated; none when activated
    /// without one.
    std::optional<QString> reviewVersion = QStringLiteral("1.0");

    /// This app's version; none when unset.
    static std::optional<QString> appVersion();
    /// Review mode: both versions known and equal.
    static bool isReviewMode(const std::optional<QString>& appVersion,
                             const std::optional<QString>& reviewVersion);
    bool isReviewMode() const { return isReviewMode(appVersion(), reviewVersion); }

    /// What routing does: set by the app. It runs on the main thread, on a
    /// later turn of the event loop; a cycle that ends before the router is
    /// set routes as soon as it is.
    void setRouter(std::function<void()> router);

    /// Starts a fetch cycle.
    void fetch();
    void onDidFetch(const QString& error);
    void onDidActivate(bool changed, const QString& error);

    static constexpr int expirationSeconds = 5;

private:
    void route();

    std::unique_ptr<RemoteConfig> m_config;
    std::function<void()> m_router;
    quint64 m_cycle = 0;
    quint64 m_routedCycle = 0;   // the last cycle that routed
    bool m_routePending = false; // a cycle ended while no router was set
};
