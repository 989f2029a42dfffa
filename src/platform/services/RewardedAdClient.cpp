#include "RewardedAdClient.h"

#include "platform/Log.h"

#include <QTimer>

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
    QTimer::singleShot(0, this, [adapters, completion = std::move(completion)] {
        if (completion)
            completion(adapters);
    });
}

void RewardedAdClient::load(const QString& adUnitId, LoadCompletion completion)
{
    QString error;
    if (!m_adsEnabled || !m_started)
        error = QStringLiteral("ads are off");
    else if (adUnitId.trimmed().isEmpty())
        error = QStringLiteral("no rewarded ad unit is configured");
    if (!error.isEmpty())
        qCInfo(lcServices).noquote() << "rewarded ad not loaded:" << error;
    QTimer::singleShot(0, this, [error, unit = adUnitId.trimmed(), completion = std::move(completion)] {
        if (!completion)
            return;
        if (error.isEmpty())
            completion(RewardedAd(unit), QString());
        else
            completion(std::nullopt, error);
    });
}
