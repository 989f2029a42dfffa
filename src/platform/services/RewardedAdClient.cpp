/*
 * Gives out rewarded ads through an adapter, but only when the client and the settings allow it.
 * start() marks the client started, logs the one built-in "house" adapter and reports its status
 * on the next event-loop turn. load() checks the switches, the ad unit and the adapter, then
 * either delegates to the adapter or reports the error on a later turn. Both deferred calls are
 * bound to a context object, so they are dropped if that object is gone. The destructor
 * unregisters the client from RewardedAds if it is the shared one.
 */
#include "RewardedAdClient.h"

#include "platform/AppConfig.h"
#include "platform/Log.h"

#include <QTimer>

RewardedAdClient::RewardedAdClient(QObject* parent) : QObject(parent) {}

RewardedAdClient::~RewardedAdClient()
{
    // The shared slot is cleared only if it points to this client, so another registered client is
    // left in place.
    if (RewardedAds::isShared(this))
        RewardedAds::setShared(nullptr);
}

void RewardedAdClient::start(const QStringList& testDeviceIds, StartCompletion completion)
{
    m_started = true;
    if (!testDeviceIds.isEmpty())
        qCInfo(lcServices) << "rewarded ads:" << testDeviceIds.size() << "test devices";
    const QList<AdapterStatus> adapters = {{QStringLiteral("house"), QStringLiteral("ready"), 0.0, true}};
    for (const AdapterStatus& adapter : adapters) {
        qCInfo(lcServices).noquote() << QString::asprintf(
            "Adapter Name: %s, Description: %s, Latency: %f", qUtf8Printable(adapter.name),
            qUtf8Printable(adapter.description), adapter.latencySeconds);
    }
    // The timer is bound to this client, so the completion is dropped if the client is destroyed
    // first.
    QTimer::singleShot(0, this, [adapters, completion = std::move(completion)] {
        if (completion)
            completion(adapters);
    });
}

void RewardedAdClient::setAdapter(std::unique_ptr<RewardedAdAdapter> adapter)
{
    m_adapter = std::move(adapter);
}

void RewardedAdClient::load(const QString& adUnitId, QObject* context, LoadCompletion done)
{
    // With no context nothing happens at all, and done never runs.
    if (!context) {
        qCWarning(lcServices) << "rewarded ad load without a screen to hear it; nothing loaded";
        return;
    }
    const AppConfig& config = AppConfig::shared();
    const QString unit = adUnitId.trimmed();
    QString error;
    // The checks run in this order, and the first match sets the error. For example, ads switched
    // off with an empty unit give "ads are off".
    if (!m_adsEnabled || !m_started || !config.rewardedAdsEnabled())
        error = QStringLiteral("ads are off");
    else if (unit.isEmpty())
        error = QStringLiteral("no rewarded ad unit is configured");
    else if (!m_adapter)
        error = QStringLiteral("no ad adapter is set");
    if (error.isEmpty()) {
        // The adapter receives the trimmed unit together with the reward and load delay taken from
        // the settings.
        m_adapter->fetch(unit, config.rewardAmount(), config.rewardedLoadSeconds(), context, std::move(done));
        return;
    }
    qCInfo(lcServices).noquote() << "rewarded ad not loaded:" << error;
    // Bound to context, so done is dropped if the context is destroyed before the next turn.
    QTimer::singleShot(0, context, [error, done = std::move(done)] {
        if (done)
            done(nullptr, error);
    });
}
