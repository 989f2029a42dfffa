#pragma once

#include "RewardedAd.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// Rewarded ads: the player watches an ad and earns a reward. The ads come
/// from adapters; the only one is "house", the game's own ads.
///
/// Loading works as soon as the client is started and ads are on; showing a
/// loaded ad is up to RewardedAd. Completions run on the next turn of the
/// event loop, and are dropped if the client is destroyed first.
class RewardedAdClient : public QObject {
    Q_OBJECT
public:
    struct AdapterStatus {
        QString name;
        QString description;
        double latencySeconds = 0;
        bool ready = false;
    };
    using StartCompletion = std::function<void(const QList<AdapterStatus>& adapters)>;
    /// An ad, or none and an error.
    using LoadCompletion = std::function<void(std::optional<RewardedAd> ad, const QString& error)>;

    explicit RewardedAdClient(QObject* parent = nullptr) : QObject(parent) {}

    /// Starts the adapters and logs how each one is.
    void start(const QStringList& testDeviceIds, StartCompletion completion);
    bool isStarted() const { return m_started; }

    /// Ads are on by default; off, every load fails.
    void setAdsEnabled(bool enabled) { m_adsEnabled = enabled; }
    bool adsEnabled() const { return m_adsEnabled; }

    /// Fails with an error when the ad unit is empty, or ads are off or not
    /// started yet.
    void load(const QString& adUnitId, LoadCompletion completion);

private:
    bool m_started = false;
    bool m_adsEnabled = true;
};
