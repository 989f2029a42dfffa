/*
 * Records how the attribution client was set up and what was asked of it: the tracking wait, each
 * start and each link. Every call is logged without keys or arguments.
 */
#include "AttributionClient.h"

#include "platform/Log.h"

AttributionClient::AttributionClient(const QString& developerKey, const QString& appStoreId,
                                     AttributionDelegate* delegate)
    : m_configured(!developerKey.trimmed().isEmpty() && !appStoreId.trimmed().isEmpty()), m_delegate(delegate)
{
    if (m_configured)
        qCInfo(lcServices) << "attribution client configured";
    else
        qCInfo(lcServices) << "attribution client not configured: developer key or store id missing";
}

void AttributionClient::waitForTrackingAuthorization(int seconds)
{
    m_trackingWaitSeconds = seconds;
    qCInfo(lcServices) << "attribution: waiting up to" << seconds << "s for tracking authorization";
}

void AttributionClient::start()
{
    // Counted, so tests can see one start per activation.
    ++m_startCount;
    qCInfo(lcServices) << "attribution: start";
}

bool AttributionClient::handleOpenUrl(const QUrl&, const QVariantMap&)
{
    qCInfo(lcServices) << "attribution: handle open URL";
    // Both link handlers answer false, so the caller treats the link as not handled.
    return false;
}

bool AttributionClient::continueUserActivity(const QString&, const QVariantMap&)
{
    qCInfo(lcServices) << "attribution: continue user activity";
    return false;
}
