/*
 * Starts the ad-mediation client only when a key is given, and records that it started.
 */
#include "AdMediationClient.h"

#include "platform/Log.h"

#include <QTimer>

bool AdMediationClient::start(const QString& sdkKey, Completion completion)
{
    if (sdkKey.trimmed().isEmpty()) {
        qCInfo(lcServices) << "ad mediation client not started: no key is configured";
        return false;
    }
    m_started = true;
    qCInfo(lcServices) << "ad mediation client initialised";
    // Queued with this as context: it runs after start returns, and not at all if the client is
    // destroyed first.
    QTimer::singleShot(0, this, [completion = std::move(completion)] {
        if (completion)
            completion();
    });
    return true;
}
