#pragma once

#include "RewardedAdAdapter.h"
#include "RewardedAds.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

/// Rewarded ads: the player watches an ad and earns a reward. The ads come
/// from an adapter; the only one is "house", the game's own ads.
///
/// A load succeeds once the client is started, ads are on (here and in the
/// settings, `ads/rewarded`), an ad unit is named and an adapter is set; the
/// ad is then ready after the settings' load delay and earns the settings'
/// reward. A load that cannot succeed fails on the next turn of the event
/// loop. No completion runs once the load's context is gone.
class RewardedAdClient : public QObject, public RewardedAds {
    Q_OBJECT
public:
    struct AdapterStatus {
        QString name;
        QString description;
        double latencySeconds = 0;
        bool ready = false;
    };
    using StartCompletion = std::function<void(const QList<AdapterStatus>& adapters)>;

    explicit RewardedAdClient(QObject* parent = nullptr);
    ~RewardedAdClient() override;

    /// Starts the adapters and logs how each one is.
    void start(const QStringList& testDeviceIds, StartCompletion completion);
    bool isStarted() const { return m_started; }

    /// Ads are on by default; off, every load fails.
    void setAdsEnabled(bool enabled) { m_adsEnabled = enabled; }
    bool adsEnabled() const { return m_adsEnabled; }

    void setAdapter(std::unique_ptr<RewardedAdAdapter> adapter);

    void load(const QString& adUnitId, QObject* context, LoadCompletion done) override;

private:
    bool m_started = false;
    bool m_adsEnabled = true;
    std::unique_ptr<RewardedAdAdapter> m_adapter;
};
