#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

/// The social network's app client: launch, activation, deep links and the
/// advertiser-tracking switches. Nothing reaches a social network from the
/// desktop; the client logs that it was called and keeps the switches so the
/// launch code that sets them can be checked.
class SocialClient {
public:
    explicit SocialClient(const QString& appId);

    bool isConfigured() const { return m_configured; }

    void didFinishLaunching(const QVariantMap& options);
    void setAutoLogAppEventsEnabled(bool enabled);
    bool autoLogAppEventsEnabled() const { return m_autoLogAppEvents; }
    void activateApp();
    int activationCount() const { return m_activations; }
    /// No link is the social network's; answers false.
    bool handleOpenUrl(const QUrl& url, const QString& sourceApplication, const QVariant& annotation);

    /// The app client's own tracking switch.
    void setAdvertiserTrackingEnabled(bool enabled);
    bool advertiserTrackingEnabled() const { return m_advertiserTracking; }
    /// The same switch on the network's ad client, which keeps its own.
    void setAdSettingsAdvertiserTrackingEnabled(bool enabled);
    bool adSettingsAdvertiserTrackingEnabled() const { return m_adSettingsAdvertiserTracking; }

private:
    bool m_configured = false;
    bool m_autoLogAppEvents = false;
    bool m_advertiserTracking = false;
    bool m_adSettingsAdvertiserTracking = false;
    int m_activations = 0;
};
