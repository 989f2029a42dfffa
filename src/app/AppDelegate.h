#pragma once

#include "platform/services/AdMediationClient.h"
#include "platform/services/AttributionDelegate.h"
#include "platform/services/RewardedAdClient.h"
#include "platform/services/TrackingPermission.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class AnalyticsUploader;
class AttributionClient;
class SocialClient;
class Window;
class WindowFrame;

/// The app's launch sequence and its answers to the system: starts every
/// service client in a fixed order, reads the story, shows the loading
/// screen, and keeps tracking consent and the clients in step each time the
/// app becomes active. It owns the game's window.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    /// One hook per launch step, in the order they run. A hook left empty
    /// does the real work; tests fill them to watch the order or to leave a
    /// heavy step out.
    struct LaunchSteps {
        std::function<void()> setInterfaceStyle;
        std::function<void()> startAdMediation;
        std::function<void()> configureRemoteConfiguration;
        std::function<void()> configureAnalytics;
        std::function<void()> configureAttribution;
        std::function<void()> launchSocialClient;
        std::function<void()> fetchInitialization;
        std::function<void()> requestNotificationPermission;
        std::function<void()> logLaunch;
        std::function<void()> startRewardedAds;
        std::function<void()> loadStory;
        std::function<void()> showLoadingScreen;
    };

    explicit AppDelegate(LaunchSteps steps = {}, TrackingPermission tracking = TrackingPermission(),
                         QObject* parent = nullptr);
    ~AppDelegate() override;

    /// Runs every launch step at once, none waiting for another's answer.
    bool didFinishLaunching();

    /// Runs on every return to the foreground.
    void applicationDidBecomeActive();
    /// Acts on the player's answer to the tracking question.
    void handleTrackingStatus(TrackingPermission::Status status);

    /// Links and continued activities meant for the app; both are ours to
    /// take, whatever the clients make of them.
    bool openUrl(const QUrl& url, const QVariantMap& options = {});
    bool continueUserActivity(const QString& activityType, const QVariantMap& userInfo = {});

    Window* window() const { return m_window.get(); }
    /// Puts the game's window on the desktop, inside a frame that scales it
    /// to fit, at a size that suits the screen. Returns that frame.
    WindowFrame* showOnDesktop();
    SocialClient& socialClient();
    AttributionClient& attributionClient();
    const AdMediationClient& adMediationClient() const { return m_adMediation; }
    const RewardedAdClient& rewardedAdClient() const { return m_rewardedAds; }

    /// What the launch is recorded as, first time or not.
    static void logLaunch();

private:
    void fillDefaultSteps();

    LaunchSteps m_steps;
    TrackingPermission m_tracking;
    std::unique_ptr<Window> m_window;
    AdMediationClient m_adMediation;
    RewardedAdClient m_rewardedAds;
    AttributionDelegate m_attributionDelegate;
    std::unique_ptr<AttributionClient> m_attribution;
    std::unique_ptr<AnalyticsUploader> m_analyticsUploader;
    std::unique_ptr<SocialClient> m_social;
    // Last: it hands the window back before the window goes.
    std::unique_ptr<WindowFrame> m_frame;
};
