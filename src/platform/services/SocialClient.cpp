/*
 * Records the launch-time social calls without reaching any network. Each call logs itself and
 * stores its switch or count, so callers can read back what launch code set. Opened links are
 * never claimed, and an app id that is empty or only whitespace leaves the client unconfigured.
 */
#include "SocialClient.h"

#include "platform/Log.h"

// An id made only of spaces counts as empty, so the client is unconfigured and nothing is logged.
SocialClient::SocialClient(const QString& appId) : m_configured(!appId.trimmed().isEmpty())
{
    if (m_configured)
        qCInfo(lcServices) << "social client configured";
}

void SocialClient::didFinishLaunching(const QVariantMap&)
{
    qCInfo(lcServices) << "social: did finish launching";
}

void SocialClient::setAutoLogAppEventsEnabled(bool enabled)
{
    m_autoLogAppEvents = enabled;
    qCInfo(lcServices) << "social: auto-log app events" << enabled;
}

void SocialClient::activateApp()
{
    // Counts every call, so repeated activations are all visible through activationCount().
    ++m_activations;
    qCInfo(lcServices) << "social: activate app";
}

bool SocialClient::handleOpenUrl(const QUrl&, const QString&, const QVariant&)
{
    qCInfo(lcServices) << "social: handle open URL";
    // Always false, whatever link is passed.
    return false;
}

void SocialClient::setAdvertiserTrackingEnabled(bool enabled)
{
    m_advertiserTracking = enabled;
    qCInfo(lcServices) << "social: advertiser tracking" << enabled;
}

void SocialClient::setAdSettingsAdvertiserTrackingEnabled(bool enabled)
{
    m_adSettingsAdvertiserTracking = enabled;
    qCInfo(lcServices) << "social ads: advertiser tracking" << enabled;
}
