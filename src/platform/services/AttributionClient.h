#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

class AttributionDelegate;

/// The install-attribution service. There is no attribution on the desktop:
/// the client keeps the launch steps in place and logs that each was called,
/// never the keys or what was passed. Its delegate is therefore never called
/// back for now.
class AttributionClient {
public:
    /// `delegate` is not owned and may be null.
    AttributionClient(const QString& developerKey, const QString& appStoreId, AttributionDelegate* delegate);

    bool isConfigured() const { return m_configured; }
    AttributionDelegate* delegate() const { return m_delegate; }

    /// How long the service would hold its first report for the player's
    /// tracking answer.
    void waitForTrackingAuthorization(int seconds);
    int trackingWaitSeconds() const { return m_trackingWaitSeconds; }

    /// Called every time the app becomes active.
    void start();
    int startCount() const { return m_startCount; }

    /// Deep links and continued activities; none is ours, so both answer false.
    bool handleOpenUrl(const QUrl& url, const QVariantMap& options);
    bool continueUserActivity(const QString& activityType, const QVariantMap& userInfo);

private:
    bool m_configured = false;
    AttributionDelegate* m_delegate = nullptr;
    int m_trackingWaitSeconds = 0;
    int m_startCount = 0;
};
