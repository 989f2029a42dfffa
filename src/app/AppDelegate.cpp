#include "AppDelegate.h"

#include "AppManager.h"
#include "LoadingController.h"
#include "bank/HouseAdAdapter.h"
#include "platform/services/RemoteSwitch.h"
#include "platform/Analytics.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "platform/services/AttributionClient.h"
#include "platform/services/NotificationPermission.h"
#include "platform/services/RemoteConfiguration.h"
#include "platform/services/SocialClient.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrame.h"
#include "core/StoryReader.h"
#include "core/Game.h"

#include <QGuiApplication>
#include <QScreen>
#include <QPointer>

AppDelegate::AppDelegate(LaunchSteps steps, TrackingPermission tracking, QObject* parent)
    : QObject(parent), m_steps(std::move(steps)), m_tracking(std::move(tracking)),
      m_window(std::make_unique<Window>())
{
    fillDefaultSteps();
    // The game's own ads are the only ones; screens reach the client as the shared one.
    m_rewardedAds.setAdapter(std::make_unique<HouseAdAdapter>());
    RewardedAds::setShared(&m_rewardedAds);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationDidBecomeActive();
        });
    }
}

AppDelegate::~AppDelegate()
{
    m_frame.reset();
    // The sink points at the uploader, which goes with this delegate.
    if (m_analyticsUploader)
        Analytics::shared().setSink({});
}

void AppDelegate::fillDefaultSteps()
{
    LaunchSteps& s = m_steps;
    if (!s.setInterfaceStyle)
        s.setInterfaceStyle = [] {
            // The game is drawn for a light system style only; the desktop
            // has no switch to pin, so this is a note for the console.
            qCDebug(lcApp) << "interface style: light";
        };
    if (!s.startAdMediation)
        s.startAdMediation = [this] {
            m_adMediation.start(AppConfig::shared().adsMediationSdkKey(),
                                [] { qCInfo(lcServices) << "ad mediation: initialised"; });
        };
    if (!s.configureRemoteConfiguration)
        s.configureRemoteConfiguration = [] {
            // Deliberately nothing: the loading screen is the first to use
            // the remote configuration, and using it starts the fetch.
            qCDebug(lcApp) << "remote configuration: fetched once the loading screen shows";
        };
    if (!s.configureAnalytics)
        s.configureAnalytics = [this] {
            const AppConfig& config = AppConfig::shared();
            m_analyticsUploader = AnalyticsUploader::create(config.analyticsEndpoint(), config.analyticsApiKey());
            if (m_analyticsUploader) {
                AnalyticsUploader* uploader = m_analyticsUploader.get();
                Analytics::shared().setSink([uploader](const QByteArray& line) { uploader->send(line); });
                qCInfo(lcAnalytics) << "analytics configured; events are also sent";
            } else {
                qCInfo(lcAnalytics) << "analytics: events stay in the local log";
            }
        };
    if (!s.configureAttribution)
        s.configureAttribution = [this] {
            const AppConfig& config = AppConfig::shared();
            m_attribution = std::make_unique<AttributionClient>(
                config.attributionDeveloperKey(), config.attributionAppStoreId(), &m_attributionDelegate);
            m_attribution->waitForTrackingAuthorization(config.attributionTrackingWaitSeconds());
        };
    if (!s.launchSocialClient)
        s.launchSocialClient = [this] {
            // No launch options exist on this platform.
            socialClient().didFinishLaunching({});
            socialClient().setAutoLogAppEventsEnabled(false);
        };
    if (!s.fetchInitialization)
        s.fetchInitialization = [] { RemoteSwitch::shared().fetchInitialization(); };
    if (!s.requestNotificationPermission)
        s.requestNotificationPermission = [] {
            using N = NotificationPermission;
            N::request(N::Alert | N::Badge | N::Sound, [](bool, const QString& error) {
                if (!error.isEmpty())
                    qCWarning(lcServices).noquote() << "notification permission:" << error;
            });
        };
    if (!s.logLaunch)
        s.logLaunch = [] { AppDelegate::logLaunch(); };
    if (!s.startRewardedAds)
        s.startRewardedAds = [this] {
            m_rewardedAds.start(AppConfig::shared().adsTestDeviceIds(),
                                [](const QList<RewardedAdClient::AdapterStatus>& adapters) {
                                    for (const auto& adapter : adapters) {
                                        qCInfo(lcServices).noquote()
                                            << "rewarded ads adapter" << adapter.name
                                            << (adapter.ready ? "is ready" : "is not ready");
                                    }
                                });
        };
    if (!s.loadStory)
        s.loadStory = [] {
            // Read at the first use, at the latest once the main menu's first
            // frame is on screen (AppManager): nothing before reads a passage.
            StoryReader::readLater();
        };
    if (!s.showLoadingScreen)
        s.showLoadingScreen = [this] {
            auto* loading = new LoadingController;
            connect(loading, &LoadingController::didStartLoading, loading, [] {
                // The router goes in with the first use, before the fetch that
                // use starts can possibly end.
                RemoteConfiguration::shared().setRouter([] { AppManager::shared().showFirstScreen(); });
            });
            m_window->setRootScreen(loading);
        };
}

WindowFrame* AppDelegate::showOnDesktop()
{
    if (!m_frame) {
        m_frame = std::make_unique<WindowFrame>(m_window.get());
        const QScreen* screen = QGuiApplication::primaryScreen();
        m_frame->resize(WindowFrame::initialSize(Window::defaultSize,
                                                 screen ? screen->availableGeometry().size() : QSize()));
    }
    m_frame->show();
    return m_frame.get();
}

bool AppDelegate::didFinishLaunching()
{
    const LaunchSteps& s = m_steps;
    s.setInterfaceStyle();
    s.startAdMediation();
    s.configureRemoteConfiguration();
    s.configureAnalytics();
    s.configureAttribution();
    s.launchSocialClient();
    s.fetchInitialization();
    s.requestNotificationPermission();
    s.logLaunch();
    s.startRewardedAds();
    // Screens read passages through the story's first use, which reads it.
    s.loadStory();
    s.showLoadingScreen();
    return true;
}

void AppDelegate::logLaunch()
{
    // A game of its own: the menu's is made later, and a launch changes
    // nothing a screen shows.
    Game().launched();
}

SocialClient& AppDelegate::socialClient()
{
    if (!m_social)
        m_social = std::make_unique<SocialClient>(AppConfig::shared().socialAppId());
    return *m_social;
}

AttributionClient& AppDelegate::attributionClient()
{
    if (!m_attribution) {
        const AppConfig& config = AppConfig::shared();
        m_attribution = std::make_unique<AttributionClient>(config.attributionDeveloperKey(),
                                                            config.attributionAppStoreId(), &m_attributionDelegate);
    }
    return *m_attribution;
}

void AppDelegate::applicationDidBecomeActive()
{
    socialClient().activateApp();
    attributionClient().start();

    using Status = TrackingPermission::Status;
    const Status status = m_tracking.status();
    switch (status) {
    case Status::NotDetermined: {
        QPointer<AppDelegate> self(this);
        m_tracking.requestAuthorization([self](Status answer) {
            // The answer may come from any thread; the clients live on ours.
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, answer] {
                    if (self)
                        self->handleTrackingStatus(answer);
                },
                Qt::QueuedConnection);
        });
        break;
    }
    case Status::Authorized:
        socialClient().setAdSettingsAdvertiserTrackingEnabled(true);
        socialClient().setAdvertiserTrackingEnabled(true);
        break;
    case Status::Restricted:
    case Status::Denied:
        // An earlier "yes" may have been withdrawn in the system settings.
        socialClient().setAdSettingsAdvertiserTrackingEnabled(false);
        socialClient().setAdvertiserTrackingEnabled(false);
        break;
    }
}

void AppDelegate::handleTrackingStatus(TrackingPermission::Status status)
{
    const bool authorised = status == TrackingPermission::Status::Authorized;
    socialClient().setAdSettingsAdvertiserTrackingEnabled(authorised);
    // The app client's own switch only ever follows a "yes"; any other
    // answer leaves it as the last activation set it.
    if (authorised)
        socialClient().setAdvertiserTrackingEnabled(true);
    Analytics::shared().logEvent(QStringLiteral("App Tracking Alert"), {{QStringLiteral("enabled"), authorised}});
}

bool AppDelegate::openUrl(const QUrl& url, const QVariantMap& options)
{
    attributionClient().handleOpenUrl(url, options);
    socialClient().handleOpenUrl(url, options.value(QStringLiteral("sourceApplication")).toString(),
                                 options.value(QStringLiteral("annotation")));
    return true;
}

bool AppDelegate::continueUserActivity(const QString& activityType, const QVariantMap& userInfo)
{
    attributionClient().continueUserActivity(activityType, userInfo);
    return true;
}
