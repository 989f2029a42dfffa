#pragma once

#include <QString>
#include <QUrl>

/// Reports ad-campaign measurements for the social network's ads. There are
/// no campaigns to measure on the desktop; the reporter logs its calls and
/// remembers its state for the launch code's tests.
class AdMeasurementReporter {
public:
    void configure(const QString& appId);
    void enable();
    /// No link is a measurement link; answers false.
    bool handleUrl(const QUrl& url);

    bool isConfigured() const { return m_configured; }
    bool isEnabled() const { return m_enabled; }

private:
    bool m_configured = false;
    bool m_enabled = false;
};
