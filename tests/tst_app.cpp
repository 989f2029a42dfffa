#include "EventLog.h"
#include "StoryViewParts.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/AppDelegate.h"
#include "app/AppManager.h"
#include "app/Launch.h"
#include "platform/services/RemoteConfiguration.h"
#include "app/LoadingController.h"
#include "app/MainMenuController.h"
#include "app/Menu.h"
#include "app/MenuButton.h"
#include "app/MoreGames.h"
#include "app/NoticeBoard.h"
#include "app/OtherGameCell.h"
#include "app/OtherGamesController.h"
#include "core/ShopCategories.h"
#include "bank/TopUpNavigator.h"
#include "widgets/UINavBar.h"
#include "widgets/DataView.h"
#include "platform/Analytics.h"
#include "platform/AppConfig.h"
#include "platform/KeyValueStore.h"
#include "platform/SaveFile.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/services/AttributionClient.h"
#include "platform/services/SocialClient.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"
#include "shop/ShopController.h"
#include "core/Game.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using Status = TrackingPermission::Status;
Q_DECLARE_METATYPE(TrackingPermission::Status)

namespace {

using EventLog::Event;

QStringList loggedNames()
{
    QStringList names;
    for (const Event& event : EventLog::events())
        names.append(event.name);
    return names;
}

// What reached the console through the message handler, besides what
// QTest makes of it.
QStringList g_console;
QtMessageHandler g_testHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_console << text;
    g_testHandler(type, context, text);
}

void useSettings(const QString& ini)
{
    QString error;
    AppConfig::setShared(AppConfig::fromText(ini, QStringLiteral("test settings"), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// A launch in which every step only notes its name.
AppDelegate::LaunchSteps recordingSteps(QStringList* order)
{
    auto note = [order](const char* name) { return [order, name] { order->append(QLatin1String(name)); }; };
    AppDelegate::LaunchSteps steps;
    steps.setInterfaceStyle = note("interface style");
    steps.startAdMediation = note("ad mediation");
    steps.configureRemoteConfiguration = note("remote configuration");
    steps.configureAnalytics = note("analytics");
    steps.configureAttribution = note("attribution");
    steps.launchSocialClient = note("social");
    steps.fetchInitialization = note("initialisation check");
    steps.requestNotificationPermission = note("notifications");
    steps.logLaunch = note("launch event");
    steps.startRewardedAds = note("rewarded ads");
    steps.loadStory = note("story");
    steps.showLoadingScreen = note("loading screen");
    return steps;
}

// Answers the tracking status from a script: one answer per question, the
// last one for ever after.
TrackingPermission scriptedTracking(QList<Status> answers)
{
    auto script = std::make_shared<QList<Status>>(std::move(answers));
    return TrackingPermission([script] { return script->size() > 1 ? script->takeFirst() : script->first(); });
}

// A stand-in for the game screen, which needs a whole story to show.
class FakeGameScreen : public Screen {
public:
    FakeGameScreen() { setObjectName(QStringLiteral("fakeGame")); }
};

} // namespace

class TestApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void launchRunsEveryStepInOrder();
    void launchEventFirstTimeThenPlain();
    void trackingAnswer_data();
    void trackingAnswer();
    void trackingOnActivation_data();
    void trackingOnActivation();
    void linksAreTakenByTheApp();

    void loadingScreenFillsItsBar();
    void launchRoutesFromLoadingToMainMenu();
    void storyIsReadOnceTheMenuIsOnScreen_data();
    void storyIsReadOnceTheMenuIsOnScreen();
    void savedGameHeldAtLaunchIsPlayedOnceFree();
    void savedGameNoticesWaitTheirTurn();
    void savedGameAlertSaysTheNewestOfItsCause_data();
    void savedGameAlertSaysTheNewestOfItsCause();

    void reviewModeDecidesTheButtons_data();
    void reviewModeDecidesTheButtons();
    void menuLayout();
    void menuButtonShrinksWhilePressed();
    void playPushesANewGameEveryTime();
    void contactMailsSupport_data();
    void contactMailsSupport();
    void otherGamesOpensAndGoesBack();
    void otherGamesAnswerOpensTheList();
    void doubleClickOpensOneScreen_data();
    void doubleClickOpensOneScreen();
    void moneyBadgeFollowsItsText_data();
    void moneyBadgeFollowsItsText();

    void loopingVehiclesComeBackToTheirJumpPoint_data();
    void loopingVehiclesComeBackToTheirJumpPoint();
    void stationCarParksOnceAndParkedCarStays();
    void movingCarPassesTheParkedCars();
    void missingStreetOrVehiclesDoNotCrash();
    void rendersMainMenuWithTraffic();

    void otherGamesListsThreeRows();
    void storeLinks_data();
    void storeLinks();
    void packagersHintOnceAndOnlyWhenVerbose_data();
    void packagersHintOnceAndOnlyWhenVerbose();
    void rendersOtherGames();

    // Last: a launch as the executable makes it leaves the process's shared
    // services started.
    void launchedWindowShowsTheGamesIcon();
    void launchKeepsWhatItDraws();

private:
    Window* showWindow();
    NavigationController* showMenu(MainMenuController** menu);
    SpriteNode* vehicle(MainMenuController* menu, const QString& name) const;
    /// The menu's buttons, top to bottom.
    static QList<MenuButton*> menuButtons(const MainMenuController* menu);

    std::unique_ptr<TempDataDir> m_data;
    std::unique_ptr<Window> m_window;
    QString m_appVersion;
    std::optional<QString> m_defaultReviewVersion;
};

void TestApp::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    UiTest::useManualClock();
    Fonts::registerBundled();
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVALE_VERSION));
    m_appVersion = QCoreApplication::applicationVersion();
    // Untouched by any fetch (no address is configured): the in-app default.
    m_defaultReviewVersion = RemoteConfiguration::shared().reviewVersion;
    QCOMPARE(m_defaultReviewVersion, std::optional<QString>(QStringLiteral("1.0")));
}

void TestApp::init()
{
    m_data->clearStore();
    QFile::remove(Analytics::logFilePath());
    AppConfig::setShared(AppConfig());
    // As a run with --verbose, and a new run: every hint may be given once.
    Log::setConsoleVerbose(true);
    Log::forgetHints();
}

void TestApp::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiTest::settle();
    QCoreApplication::setApplicationVersion(m_appVersion);
    RemoteConfiguration::shared().reviewVersion = m_defaultReviewVersion;
    Scene::setDirectory(QStringLiteral(":/scenes"));
}

Window* TestApp::showWindow()
{
    m_window = std::make_unique<Window>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the test window was never exposed");
    return m_window.get();
}

NavigationController* TestApp::showMenu(MainMenuController** menu)
{
    Window* window = showWindow();
    *menu = new MainMenuController;
    auto* nav = new NavigationController(*menu);
    window->setRootScreen(nav);
    QCoreApplication::processEvents();
    return nav;
}

QList<MenuButton*> TestApp::menuButtons(const MainMenuController* menu)
{
    const QWidget* stack = UiTest::child<QWidget>(menu, "stackView_buttons");
    return stack ? stack->findChildren<MenuButton*>(Qt::FindDirectChildrenOnly) : QList<MenuButton*>();
}

SpriteNode* TestApp::vehicle(MainMenuController* menu, const QString& name) const
{
    return menu->scene() ? qobject_cast<SpriteNode*>(menu->scene()->childNode(name)) : nullptr;
}

// The message of the alert on top of `window`, or a null string when no
// alert is on top.
QString alertMessage(Window* window)
{
    Screen* top = window->topMostScreen();
    if (!top || top->objectName() != QLatin1String("alert"))
        return {};
    auto* message = top->findChild<QLabel*>(QStringLiteral("alert_message"));
    return message ? message->text() : QStringLiteral("(no message)");
}

// Reads the alert on top of `window`, as the player does: a tap on its OK,
// and the next one up. False when no alert is on top.
bool readAlert(Window* window)
{
    Screen* top = window->topMostScreen();
    auto* ok = top && top->objectName() == QLatin1String("alert")
                   ? top->findChild<QWidget*>(QStringLiteral("alert_button"))
                   : nullptr;
    if (ok) {
        UiTest::tapAt(window, UiTest::centreOf(ok));
        UiTest::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UiTest::settle();
    }
    return ok != nullptr;
}

// Lets the screens that a new root screen took the place of go (each goes
// on a turn of its own, what they presented after them) and lets what waited
// for them come up: the notice taken away with them, or the next one, shows
// over the new screen on the turn after, and fades in.
void letReplacedScreensGo()
{
    for (int turn = 0; turn < 2; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UiTest::settle();
    }
    UiTest::settle();
}

// --- Launch ---------------------------------------------------------------

void TestApp::launchRunsEveryStepInOrder()
{
    QStringList order;
    AppDelegate delegate(recordingSteps(&order));
    QVERIFY(delegate.didFinishLaunching());
    // Nothing waits for an answer: every step has run once didFinishLaunching returns.
    const QStringList expected{"interface style", "ad mediation", "remote configuration", "analytics",
                               "attribution", "social", "initialisation check", "notifications",
                               "launch event", "rewarded ads", "story", "loading screen"};
    QCOMPARE(order, expected);
}

void TestApp::launchEventFirstTimeThenPlain()
{
    // The real launch-event step; the rest stays out of the way.
    QStringList order;
    AppDelegate::LaunchSteps steps = recordingSteps(&order);
    steps.logLaunch = {};

    QVERIFY(AppDelegate(steps).didFinishLaunching());
    QCOMPARE(loggedNames(), QStringList{"App Launched first time"});
    QCOMPARE(EventLog::events().first().properties, QVariantMap());
    QCOMPARE(KeyValueStore::shared().boolean(QStringLiteral("launchedFirstTime")), std::optional<bool>(false));

    QVERIFY(AppDelegate(steps).didFinishLaunching());
    QVERIFY(AppDelegate(steps).didFinishLaunching());
    QCOMPARE(loggedNames(), (QStringList{"App Launched first time", "App Launched", "App Launched"}));
    QCOMPARE(EventLog::events().last().properties, QVariantMap());
}

void TestApp::trackingAnswer_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("socialBefore");
    QTest::addColumn<bool>("adClientFlag");
    QTest::addColumn<bool>("socialFlag");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("authorised") << Status::Authorized << false << true << true << true;
    QTest::newRow("denied") << Status::Denied << false << false << false << false;
    QTest::newRow("denied leaves the app client's switch") << Status::Denied << true << false << true << false;
    QTest::newRow("restricted") << Status::Restricted << true << false << true << false;
    QTest::newRow("not determined") << Status::NotDetermined << true << false << true << false;
}

void TestApp::trackingAnswer()
{
    QFETCH(Status, status);
    QFETCH(bool, socialBefore);
    QFETCH(bool, adClientFlag);
    QFETCH(bool, socialFlag);
    QFETCH(bool, enabled);

    AppDelegate delegate;
    delegate.socialClient().setAdSettingsAdvertiserTrackingEnabled(true);
    delegate.socialClient().setAdvertiserTrackingEnabled(socialBefore);
    delegate.handleTrackingStatus(status);

    QCOMPARE(delegate.socialClient().adSettingsAdvertiserTrackingEnabled(), adClientFlag);
    QCOMPARE(delegate.socialClient().advertiserTrackingEnabled(), socialFlag);
    const QList<Event> events = EventLog::events();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, QStringLiteral("App Tracking Alert"));
    QCOMPARE(events.first().properties, (QVariantMap{{QStringLiteral("enabled"), enabled}}));
}

void TestApp::trackingOnActivation_data()
{
    QTest::addColumn<QList<Status>>("answers");
    QTest::addColumn<bool>("flagsBefore");
    QTest::addColumn<bool>("adClientFlag");
    QTest::addColumn<bool>("socialFlag");
    QTest::addColumn<QStringList>("events");

    const QStringList alert{"App Tracking Alert"};
    QTest::newRow("asked, then allowed")
        << QList<Status>{Status::NotDetermined, Status::Authorized} << false << true << true << alert;
    QTest::newRow("asked, then denied")
        << QList<Status>{Status::NotDetermined, Status::Denied} << false << false << false << alert;
    QTest::newRow("authorised before") << QList<Status>{Status::Authorized} << false << true << true << QStringList();
    QTest::newRow("denied since an earlier yes")
        << QList<Status>{Status::Denied} << true << false << false << QStringList();
    QTest::newRow("restricted") << QList<Status>{Status::Restricted} << true << false << false << QStringList();
}

void TestApp::trackingOnActivation()
{
    QFETCH(QList<Status>, answers);
    QFETCH(bool, flagsBefore);
    QFETCH(bool, adClientFlag);
    QFETCH(bool, socialFlag);
    QFETCH(QStringList, events);

    AppDelegate delegate({}, scriptedTracking(answers));
    SocialClient& social = delegate.socialClient();
    social.setAdSettingsAdvertiserTrackingEnabled(flagsBefore);
    social.setAdvertiserTrackingEnabled(flagsBefore);

    delegate.applicationDidBecomeActive();
    // A requested answer reaches the clients on a later turn of the main loop.
    if (answers.first() == Status::NotDetermined) {
        QCOMPARE(loggedNames(), QStringList());
        QCOMPARE(social.adSettingsAdvertiserTrackingEnabled(), flagsBefore);
    }
    QCoreApplication::processEvents();

    QCOMPARE(social.activationCount(), 1);
    QCOMPARE(delegate.attributionClient().startCount(), 1);
    QCOMPARE(social.adSettingsAdvertiserTrackingEnabled(), adClientFlag);
    QCOMPARE(social.advertiserTrackingEnabled(), socialFlag);
    QCOMPARE(loggedNames(), events);

    // Every return to the foreground does it again.
    delegate.applicationDidBecomeActive();
    QCoreApplication::processEvents();
    QCOMPARE(social.activationCount(), 2);
    QCOMPARE(delegate.attributionClient().startCount(), 2);
}

void TestApp::linksAreTakenByTheApp()
{
    AppDelegate delegate;
    QVERIFY(delegate.openUrl(QUrl(QStringLiteral("brimvale://open")), {}));
    QVERIFY(delegate.continueUserActivity(QStringLiteral("browsing"), {}));
}

void TestApp::launchedWindowShowsTheGamesIcon()
{
    const QString name = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    QGuiApplication::setWindowIcon(QIcon());
    {
        // Shown as the executable shows it, in its desktop frame.
        const std::unique_ptr<AppDelegate> delegate = Launch::start({}, Launch::Presentation::Desktop);
        QVERIFY(delegate);
        WindowFrame* frame = delegate->showOnDesktop();
        QVERIFY(frame);
        // Not drawn before the menu's first frame: a window given an icon
        // draws it in every size at once.
        QVERIFY(frame->windowIcon().isNull());
        // This process's remote configuration has routed once already.
        AppManager::shared().showFirstScreen();
        QVERIFY(qobject_cast<NavigationController*>(delegate->window()->rootScreen()));
        QVERIFY(frame->windowIcon().isNull());
        QVERIFY(!frame->grab().isNull());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QList<const QWidget*> windows{frame, delegate->window()};
        for (const QWidget* window : windows) {
            const QIcon icon = window->windowIcon();
            QVERIFY(!icon.isNull());
            const QImage drawn = icon.pixmap(QSize(64, 64)).toImage();
            QCOMPARE(drawn.size(), QSize(64, 64));
            QCOMPARE(qAlpha(drawn.pixel(32, 32)), 255);
        }
    }
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organization);
}

void TestApp::launchKeepsWhatItDraws()
{
    // Every picture of the launch's frames is kept for the next launch, the
    // small ones too, as are those drawn later; once the menu is on screen
    // (which has no paint of its own, covered by its views), the story is
    // read.
    const TempCacheDir cache;
    QVERIFY(cache.isValid());
    Images::setDirectory(QStringLiteral(":/images"));
    const QString name = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    const auto kept = [&cache](const char* picture) {
        return QFile::exists(cache.filePath(QStringLiteral("pictures/%1.raster").arg(QLatin1String(picture))));
    };
    {
        StorageManager::shared().levels().clear();
        const std::unique_ptr<AppDelegate> delegate = Launch::start();
        QVERIFY(delegate);
        QVERIFY(!delegate->window()->grab().isNull()); // the loading screen
        QVERIFY(StorageManager::shared().hasPendingLevels());
        // Routed to the menu by the remote configuration's first fetch, or
        // by hand when this process has routed already.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!qobject_cast<NavigationController*>(delegate->window()->rootScreen()))
            AppManager::shared().showFirstScreen();
        QVERIFY(qobject_cast<NavigationController*>(delegate->window()->rootScreen()));
        QVERIFY(!delegate->window()->grab().isNull()); // the main menu
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!StorageManager::shared().hasPendingLevels());
        QVERIFY(StorageManager::shared().levels().size() > 100);
        QVERIFY(kept("images_loading_background"));
        QVERIFY(kept("images_new_logotype"));
        QVERIFY(kept("images_menu_street"));
        QVERIFY(kept("images_menu_building"));

        QVERIFY(!kept("images_icon_money"));
        QVERIFY(!Images::pixmap(QStringLiteral("images_icon_money"), QSize(40, 40)).isNull());
        QCoreApplication::processEvents();
        QVERIFY(kept("images_icon_money"));
    }
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organization);
}

// --- Loading and routing --------------------------------------------------

void TestApp::loadingScreenFillsItsBar()
{
    Window* window = showWindow();
    auto* loading = new LoadingController;
    QSignalSpy remoteStarts(loading, &LoadingController::didStartLoading);
    QCOMPARE(remoteStarts.size(), 0);
    window->setRootScreen(loading);

    // The fetch starts with the bar, as the screen appears.
    QCOMPARE(remoteStarts.size(), 1);
    auto* fill = UiTest::child<View>(loading, "view_progressFill");
    auto* progress = UiTest::child<View>(loading, "view_progress");
    auto* label = UiTest::child<Label>(loading, "label_loading");
    auto* logotype = UiTest::child<ImageView>(loading, "imageView_logotype");
    QVERIFY(fill && progress && label && logotype);
    QCOMPARE(loading->progress(), 0.0);
    QCOMPARE(fill->width(), 0);
    const QRect bar = progress->geometry();
    QCOMPARE(bar, QRect(24, window->height() - 60 - 5, window->width() - 48, 5));
    QCOMPARE(label->geometry().bottom() + 1, bar.top() - 16);
    QCOMPARE(logotype->geometry().center(), window->rect().center());

    UiTest::advance(1.5);
    QVERIFY(loading->progress() > 0.3 && loading->progress() < 0.7);
    UiTest::saveScreenshot(window, QStringLiteral("app-loading"));
    UiTest::advance(1.6);
    QCOMPARE(loading->progress(), 1.0);
    QCOMPARE(fill->width(), bar.width());
    QCOMPARE(remoteStarts.size(), 1);
}

void TestApp::launchRoutesFromLoadingToMainMenu()
{
    // The whole launch, real steps: nothing is configured, so the remote
    // configuration fails at once and routes.
    AppDelegate delegate;
    QVERIFY(delegate.didFinishLaunching());
    QPointer<Screen> loading = delegate.window()->rootScreen();
    QVERIFY(qobject_cast<LoadingController*>(loading.data()));
    QVERIFY(!StorageManager::shared().levels().isEmpty());

    QTRY_VERIFY(qobject_cast<NavigationController*>(delegate.window()->rootScreen()));
    auto* nav = qobject_cast<NavigationController*>(delegate.window()->rootScreen());
    QCOMPARE(nav->screens().size(), 1);
    QVERIFY(qobject_cast<MainMenuController*>(nav->top()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(loading.isNull());

    // Routing again replaces the menu with a fresh one rather than stacking.
    QPointer<Screen> firstMenu = nav->top();
    AppManager::shared().showFirstScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(firstMenu.isNull());
    auto* again = qobject_cast<NavigationController*>(delegate.window()->rootScreen());
    QVERIFY(again && again->screens().size() == 1 && qobject_cast<MainMenuController*>(again->top()));
}

void TestApp::storyIsReadOnceTheMenuIsOnScreen_data()
{
    QTest::addColumn<bool>("playFirst");
    QTest::newRow("the menu painted") << false;
    QTest::newRow("Play before the menu's first frame") << true;
}

void TestApp::storyIsReadOnceTheMenuIsOnScreen()
{
    QFETCH(bool, playFirst);
    StorageManager& state = StorageManager::shared();
    state.levels().clear();
    // The whole launch, real steps, its window not yet shown: nothing is
    // painted until the test says.
    AppDelegate delegate;
    QVERIFY(delegate.didFinishLaunching());
    QVERIFY(state.hasPendingLevels());
    AppManager::shared().showFirstScreen();
    auto* nav = qobject_cast<NavigationController*>(delegate.window()->rootScreen());
    QVERIFY(nav);
    auto* menu = qobject_cast<MainMenuController*>(nav->top());
    QVERIFY(menu);
    QCoreApplication::sendPostedEvents();
    // The launch's frames wait for none of the story.
    QVERIFY(state.hasPendingLevels());

    if (playFirst) {
        // The game screen finds the passage it opens on.
        const Level* opened = nullptr;
        menu->setGameScreenMaker([&opened] {
            opened = Game().currentPassage();
            return new FakeGameScreen;
        });
        menu->didTap(MenuButtonType::play);
        QVERIFY(opened);
        QCOMPARE(opened->name, state.currentLevel());
    } else {
        const QImage frame = delegate.window()->grab().toImage();
        QCOMPARE(frame.size(), Window::defaultSize);
        // Read right after the frame, not during it.
        QVERIFY(state.hasPendingLevels());
        QCoreApplication::sendPostedEvents();
    }
    QVERIFY(!state.hasPendingLevels());
    QVERIFY(state.levels().size() > 100);
    QVERIFY(Level::find(QStringLiteral("Favourite ending")));
}

void TestApp::savedGameHeldAtLaunchIsPlayedOnceFree()
{
    KeyValueStore& store = KeyValueStore::shared();
    store.setInteger(QStringLiteral("money"), 900);
    const QString db = store.fileName();
    store.useMemoryOnly(); // lets go of the file
    // Another program takes it as the sqlite3 shell would, before the game starts.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(db).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; UPDATE state SET value = 950 WHERE key = 'money'",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    KeyValueStore::setRetryInterval(10);
    // As at a launch: the store opens before the menu is there to tell.
    store.setNoticeHandler({});
    store.setReloadedHandler({});
    store.reopen();
    QCOMPARE(store.problem(), KeyValueStore::Problem::InUse);

    AppDelegate delegate;
    QVERIFY(delegate.didFinishLaunching());
    Window* window = delegate.window();
    QCoreApplication::processEvents(); // a routing the remote configuration left waiting
    if (!qobject_cast<NavigationController*>(window->rootScreen()))
        AppManager::shared().showFirstScreen();
    QVERIFY2(alertMessage(window).startsWith(QStringLiteral("Another program is using Brimvale's saved game")),
             qPrintable(alertMessage(window)));
    auto* nav = qobject_cast<NavigationController*>(window->rootScreen());
    QVERIFY(nav);
    QPointer<MainMenuController> menu = qobject_cast<MainMenuController*>(nav->top());
    QVERIFY(menu);
    // The player plays on meanwhile, a game that is not saved.
    menu->setGameScreenMaker([] { return new FakeGameScreen; });
    menu->didTap(MenuButtonType::play);
    QCOMPARE(nav->screens().size(), 2);
    QCOMPARE(Game().money(), qint64(0));

    // Once the other program lets go, a fresh menu is on screen and says so,
    // and the game is the saved one.
    sqlite3_close_v2(other);
    QTRY_COMPARE(store.mode(), KeyValueStore::Mode::Database);
    letReplacedScreensGo();
    QVERIFY(menu.isNull());
    nav = qobject_cast<NavigationController*>(window->rootScreen());
    QVERIFY(nav);
    QCOMPARE(nav->screens().size(), 1);
    QVERIFY(qobject_cast<MainMenuController*>(nav->top()));
    QVERIFY2(alertMessage(window).contains(QStringLiteral("carries on from it")), qPrintable(alertMessage(window)));
    QCOMPARE(Game().money(), qint64(950));
    QCOMPARE(store.mode(), KeyValueStore::Mode::Database);
    KeyValueStore::setRetryInterval(KeyValueStore::retryIntervalMs);
}

// A sync tool puts another saved game in place of the running one every
// few seconds, while the player reads the first notice: one alert is up at
// a time, the notices of one cause become one, which says the newest, and
// an alert taken away with the screen under it (the menu made anew) comes
// back.
void TestApp::savedGameNoticesWaitTheirTurn()
{
    KeyValueStore& store = KeyValueStore::shared();
    store.setInteger(QStringLiteral("money"), 900);
    const QString db = store.fileName();
    Window* window = showWindow();
    AppManager::shared().showFirstScreen(); // the menu, which tells the saved game's notices
    UiTest::settle();
    const auto deliverAnother = [&db](qint64 money) {
        const QString staged = db + QStringLiteral(".staged");
        SqliteDatabase::Error error;
        return SaveFile::writeFresh(staged, {{QStringLiteral("money"), QVariant::fromValue(money)}}, {}, nullptr,
                                    &error) &&
               std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(db).constData()) == 0;
    };
    const auto alerts = [window] {
        int shown = 0;
        for (const Screen* screen : window->findChildren<Screen*>(QStringLiteral("alert")))
            shown += screen->isVisible() ? 1 : 0;
        return shown;
    };
    const auto readIt = [window] { return readAlert(window); };
    // Those left unread when an earlier window went are read first.
    while (readIt()) {
    }
    QVERIFY(alertMessage(window).isNull());
    // What the saved game told the player, as its log says it.
    g_console.clear();
    g_testHandler = qInstallMessageHandler(collect);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(g_testHandler); });
    const auto lastTold = [] {
        const QString told = QStringLiteral("notice for the player: ");
        const QStringList lines = g_console.filter(told);
        return lines.isEmpty() ? QString() : lines.last().mid(lines.last().indexOf(told) + told.size());
    };
    QString first;
    for (qint64 round = 1; round <= 20; ++round) {
        QVERIFY(deliverAnother(100 + round));
        store.setInteger(QStringLiteral("subscribers"), round); // a step finds it
        UiTest::settle();
        if (round == 1)
            first = alertMessage(window);
    }
    QVERIFY2(first.contains(QStringLiteral("Another saved game was put in place")), qPrintable(first));
    // One alert for the twenty, and it says the newest.
    QCOMPARE(alerts(), 1);
    const QString newest = lastTold();
    QVERIFY2(newest.contains(QStringLiteral("Another saved game was put in place")), qPrintable(newest));
    QVERIFY(newest != first.remove(QChar(0x200B)));
    QCOMPARE(alertMessage(window).remove(QChar(0x200B)), newest);
    // The menu is made anew under it (as when the game carries on from a
    // saved game it could not read before): the alert comes back over it.
    AppManager::shared().showFirstScreen();
    letReplacedScreensGo();
    QCOMPARE(alerts(), 1);
    QCOMPARE(alertMessage(window).remove(QChar(0x200B)), newest);
    QVERIFY(readIt());
    QVERIFY2(alertMessage(window).isNull(), qPrintable(alertMessage(window)));
    QCOMPARE(alerts(), 0);
    QCOMPARE(store.integer(QStringLiteral("money")), std::optional<qint64>(900));
    QCOMPARE(store.integer(QStringLiteral("subscribers")), std::optional<qint64>(20));
    store.setNoticeHandler({});
    store.setReloadedHandler({});
}

// What the saved game says of one matter (a cause) stands for what it said
// of it before: whatever the order of notices, of alerts read and of alerts
// taken away unread with the screen under them, the alert up says the
// newest notice of its cause, and each cause's newest is the last the player
// reads of it. Steps: "Disk: text" (and the other causes) posts a notice,
// "read" taps the alert's OK, "away" makes the screen under it anew.
void TestApp::savedGameAlertSaysTheNewestOfItsCause_data()
{
    QTest::addColumn<QStringList>("steps");

    const QString failed = QStringLiteral("Disk: Brimvale could not save your last step (%1).");
    const QString safe = QStringLiteral("Disk: Brimvale can save again: your progress is safe (%1).");
    const QString placed = QStringLiteral("Place: Another saved game was put in place (%1).");
    const auto f = [&failed](int n) { return failed.arg(n); };
    const auto s = [&safe](int n) { return safe.arg(n); };
    const auto p = [&placed](int n) { return placed.arg(n); };

    QTest::newRow("could not save while safe is up") << QStringList{s(1), f(2)};
    QTest::newRow("safe while could not save is up") << QStringList{f(1), s(2)};
    QTest::newRow("back and forth while one is up") << QStringList{f(1), s(2), f(3), s(4), f(5)};
    QTest::newRow("read between") << QStringList{f(1), "read", s(2)};
    QTest::newRow("newer, then taken away unread") << QStringList{s(1), f(2), "away"};
    QTest::newRow("taken away unread, then newer") << QStringList{f(1), "away", s(2)};
    QTest::newRow("taken away twice") << QStringList{f(1), "away", s(2), "away", f(3), "away"};
    QTest::newRow("another cause waits between")
        << QStringList{f(1), p(2), s(3), "read", f(4), "read", p(5)};
    QTest::newRow("another cause up, this one waits")
        << QStringList{p(1), f(2), s(3), "away", f(4), p(5), "read", s(6)};
    QTest::newRow("read, then newer before the next is up") << QStringList{f(1), p(2), "read", f(3), p(4)};
}

void TestApp::savedGameAlertSaysTheNewestOfItsCause()
{
    QFETCH(QStringList, steps);
    Window* window = showWindow();
    window->setRootScreen(new FakeGameScreen);
    // Those left by an earlier test are read first.
    NoticeBoard::shared().showWaiting();
    letReplacedScreensGo();
    while (readAlert(window)) {
    }
    QVERIFY2(alertMessage(window).isNull(), qPrintable(alertMessage(window)));

    const QMap<QString, SaveNotice::Cause> causes{{QStringLiteral("Disk"), SaveNotice::Cause::Disk},
                                                  {QStringLiteral("Place"), SaveNotice::Cause::Place}};
    QMap<QString, QString> causeOf; // of each text posted
    QMap<QString, QString> newest;  // of each cause, its last text posted
    QMap<QString, QString> lastRead;
    // The alert up, as the player reads it (the breaks a long word may get
    // are invisible), and the cause it speaks of.
    const auto shown = [window] { return alertMessage(window).remove(QChar(0x200B)); };
    const auto read = [&] {
        const QString text = shown();
        if (!readAlert(window))
            return false;
        lastRead[causeOf.value(text)] = text;
        return true;
    };
    for (const QString& step : steps) {
        if (step == QLatin1String("read")) {
            QVERIFY(read());
        } else if (step == QLatin1String("away")) {
            window->setRootScreen(new FakeGameScreen);
            letReplacedScreensGo();
        } else {
            const QString cause = step.section(QStringLiteral(": "), 0, 0);
            const QString text = step.section(QStringLiteral(": "), 1);
            QVERIFY(causes.contains(cause));
            causeOf[text] = cause;
            newest[cause] = text;
            NoticeBoard::shared().post({causes.value(cause), text});
            UiTest::settle();
        }
        // The alert up says the newest of its cause; none is up only when
        // the newest of every cause has been read.
        const QString up = shown();
        if (up.isNull()) {
            QCOMPARE(lastRead, newest);
            continue;
        }
        QVERIFY2(causeOf.contains(up), qPrintable(up));
        QCOMPARE(up, newest.value(causeOf.value(up)));
    }
    // What the player is left with, having read every one: the newest of
    // each cause, read last.
    int alerts = 0;
    while (read())
        QVERIFY(++alerts <= steps.size());
    QCOMPARE(lastRead, newest);
}

// --- Main menu ------------------------------------------------------------

// The settings of a copy with a support address.
const QString supportSet = QStringLiteral("[support]\nemail = help@brimvale.example\n");

void TestApp::reviewModeDecidesTheButtons_data()
{
    QTest::addColumn<QString>("appVersion");
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<QString>("remoteVersion"); // empty: fetched without a value
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("buttons");

    const QStringList review{"Play", "Contact Us"};
    const QStringList all{"Play", "Contact Us", "Other Games"};
    QTest::newRow("version under review") << "1.2" << true << "1.2" << supportSet << review;
    QTest::newRow("another version under review") << "1.2" << true << "1.3" << supportSet << all;
    QTest::newRow("remote without a value") << "1.2" << true << "" << supportSet << all;
    QTest::newRow("nothing fetched, app 1.0") << "1.0" << false << "" << supportSet << review;
    QTest::newRow("nothing fetched, this version") << BRIMVALE_VERSION << false << "" << supportSet << all;
    // Nowhere to send a mail: the menu keeps its buttons all the same,
    // Contact us second (contactMailsSupport: its tap does nothing).
    QTest::newRow("no support address") << BRIMVALE_VERSION << false << "" << QString() << all;
    QTest::newRow("no support address, under review") << "1.2" << true << "1.2" << QString() << review;
    QTest::newRow("a blank support address") << BRIMVALE_VERSION << false << ""
                                             << "[support]\nemail = \"  \"\n" << all;
}

void TestApp::reviewModeDecidesTheButtons()
{
    QFETCH(QString, appVersion);
    QFETCH(bool, fetched);
    QFETCH(QString, remoteVersion);
    QFETCH(QString, settings);
    QFETCH(QStringList, buttons);

    useSettings(settings);
    QCoreApplication::setApplicationVersion(appVersion);
    if (fetched)
        RemoteConfiguration::shared().reviewVersion =
            remoteVersion.isEmpty() ? std::nullopt : std::optional<QString>(remoteVersion);

    MainMenuController* menu = nullptr;
    g_console.clear();
    g_testHandler = qInstallMessageHandler(collect);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(g_testHandler); });
    showMenu(&menu);
    QStringList shown;
    for (MenuButton* button : menuButtons(menu))
        shown.append(MenuButton::rawValue(button->type()));
    QCOMPARE(shown, buttons);
    QCOMPARE(menu->isReviewMode(), !buttons.contains(QStringLiteral("Other Games")));
    // The setting Contact us lacks is named when the player taps it, not
    // before (contactMailsSupport).
    QCOMPARE(g_console.filter(QStringLiteral("brimvale.conf")).size(), 0);

    // Decided once: a later answer does not change a menu already made.
    RemoteConfiguration::shared().reviewVersion = QStringLiteral("no such version");
    m_window->resize(400, 860);
    QCOMPARE(menuButtons(menu).size(), buttons.size());
}

void TestApp::menuLayout()
{
    useSettings(supportSet);
    MainMenuController* menu = nullptr;
    showMenu(&menu);
    const int w = m_window->width();
    const int h = m_window->height();

    auto* logotype = UiTest::child<ImageView>(menu, "imageView_logotype");
    auto* subtitle = UiTest::child<Label>(menu, "label_subtitle");
    auto* stack = UiTest::child<QWidget>(menu, "stackView_buttons");
    QVERIFY(logotype && subtitle && stack);
    QCOMPARE(logotype->geometry(), QRect((w - 232) / 2, 130, 232, 96));
    QCOMPARE(subtitle->text(), Strings::localized(QStringLiteral("menu_subtitle")));
    QCOMPARE(subtitle->y(), 130 + 96 + 10);
    QVERIFY(subtitle->x() > 0 && subtitle->geometry().right() < w - 1);

    const QList<MenuButton*> buttons = menuButtons(menu);
    QCOMPARE(buttons.size(), 3);
    QCOMPARE(stack->geometry(), QRect(20, h - 20 - (3 * 53 + 2 * 6), w - 40, 3 * 53 + 2 * 6));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(buttons[i]->geometry(), QRect(0, i * 59, w - 40, 53));
    // The face stands on the base, which shows as a 3-point edge.
    MenuButton* play = buttons.first();
    auto* baseView = UiTest::child<View>(play, "view_base");
    auto* faceView = UiTest::child<View>(play, "view_face");
    QVERIFY(baseView && faceView);
    QCOMPARE(baseView->geometry(), play->rect());
    QCOMPARE(faceView->geometry(), QRect(0, 0, play->width(), 50));
    QCOMPARE(UiTest::child<Label>(play, "label_title")->text(), Strings::localized(QStringLiteral("menu_button_play")));
    // The title is drawn white on the blue face (a label inside a button
    // would otherwise take the button-text colour).
    const QImage face = play->grab().toImage();
    int whitePixels = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            whitePixels += c.red() > 235 && c.green() > 235 && c.blue() > 235;
        }
    }
    QVERIFY2(whitePixels > 40, qPrintable(QString::number(whitePixels)));
}

void TestApp::menuButtonShrinksWhilePressed()
{
    MainMenuController* menu = nullptr;
    showMenu(&menu);
    MenuButton* play = menu->button(MenuButtonType::play);
    const QPoint centre = UiTest::centreOf(play);

    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, {}, centre);
    UiTest::advance(0.35);
    const QTransform pressed = QTransform::fromScale(0.9, 0.9);
    auto* base = UiTest::child<View>(play, "view_base");
    auto* face = UiTest::child<View>(play, "view_face");
    QVERIFY(base && face);
    QCOMPARE(ui::transform(face), pressed);
    QCOMPARE(ui::transform(base), pressed);
    UiTest::saveScreenshot(play, QStringLiteral("app-menu-button-pressed"));

    // Sliding off the button lets go of it, and the release there is no tap.
    QTest::mouseMove(m_window->windowHandle(), QPoint(5, 5));
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    UiTest::advance(0.35);
    QVERIFY(ui::transform(face).isIdentity());
    QVERIFY(ui::transform(base).isIdentity());
    QCOMPARE(qobject_cast<NavigationController*>(m_window->rootScreen())->screens().size(), 1);
}

void TestApp::playPushesANewGameEveryTime()
{
    MainMenuController* menu = nullptr;
    NavigationController* nav = showMenu(&menu);
    QList<QPointer<Screen>> made;
    menu->setGameScreenMaker([&made] {
        auto* screen = new FakeGameScreen;
        made.append(screen);
        return screen;
    });

    for (int tap = 1; tap <= 2; ++tap) {
        UiTest::tapAt(m_window.get(), UiTest::centreOf(menu->button(MenuButtonType::play)));
        UiTest::settle();
        QCOMPARE(made.size(), tap);
        QCOMPARE(nav->top(), made.last().data());
        QCOMPARE(nav->screens().size(), 2);
        // The street stands still while the game covers it.
        QVERIFY(menu->scene()->isPaused());
        nav->pop(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(made.last().isNull());
        QVERIFY(!menu->scene()->isPaused());
    }

    // Without a factory, Play opens the office.
    menu->setGameScreenMaker({});
    menu->didTap(MenuButtonType::play);
    UiTest::settle();
    QCOMPARE(nav->top()->objectName(), QStringLiteral("game"));
}

void TestApp::contactMailsSupport_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("mailOpens");
    QTest::addColumn<int>("taps");
    QTest::addColumn<QList<QUrl>>("opened"); // the mails opened, a tap each
    QTest::addColumn<QString>("alert");      // part of the alert's message; empty: no alert

    const QUrl mail(QStringLiteral("mailto:help@brimvale.example?subject=Brimvale"));
    QTest::newRow("address configured") << supportSet << true << 2 << QList<QUrl>{mail, mail} << QString();
    // A desktop stand-in for the mail a phone would write: the address to
    // write to from the player's own mail program.
    QTest::newRow("no mail program") << supportSet << false << 1 << QList<QUrl>{mail}
                                     << "Write to help@brimvale.example";
    // Nowhere to send a mail, as a phone that cannot send mail: however
    // often the player taps, nothing happens.
    QTest::newRow("no support address") << QString() << true << 3 << QList<QUrl>() << QString();
    QTest::newRow("a blank support address") << "[support]\nemail = \"  \"\n" << true << 3 << QList<QUrl>()
                                             << QString();
}

void TestApp::contactMailsSupport()
{
    QFETCH(QString, settings);
    QFETCH(bool, mailOpens);
    QFETCH(int, taps);
    QFETCH(QList<QUrl>, opened);
    QFETCH(QString, alert);

    useSettings(settings);
    MainMenuController* menu = nullptr;
    NavigationController* nav = showMenu(&menu);
    QList<QUrl> urls;
    menu->setUrlOpener([&urls, mailOpens](const QUrl& url) {
        urls.append(url);
        return mailOpens;
    });
    if (!mailOpens)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nothing on this desktop")));
    // Contact us is the menu's second button, whatever the settings.
    const QList<MenuButton*> buttons = menuButtons(menu);
    QVERIFY(buttons.size() >= 2);
    QCOMPARE(buttons.at(1)->type(), MenuButtonType::contact);
    g_console.clear();
    g_testHandler = qInstallMessageHandler(collect);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(g_testHandler); });
    for (int tap = 0; tap < taps; ++tap) {
        UiTest::tapAt(m_window.get(), UiTest::centreOf(buttons.at(1)));
        UiTest::settle();
    }
    QCOMPARE(urls, opened);
    QCOMPARE(nav->screens().size(), 1);
    const QString message = alertMessage(m_window.get());
    if (alert.isEmpty())
        QVERIFY2(message.isNull(), qPrintable(message));
    else
        QVERIFY2(message.contains(alert), qPrintable(message));
    // Whoever set the copy up hears which setting it lacks, once a run, on a
    // --verbose console (as this one is); the player reads nothing of it.
    const QStringList hints = g_console.filter(QStringLiteral("support/email in brimvale.conf"));
    QCOMPARE(hints.size(), opened.isEmpty() ? 1 : 0);
    QVERIFY2(!message.contains(QLatin1String("brimvale.conf")), qPrintable(message));
}

void TestApp::otherGamesOpensAndGoesBack()
{
    MainMenuController* menu = nullptr;
    NavigationController* nav = showMenu(&menu);
    UiTest::tapAt(m_window.get(), UiTest::centreOf(menu->button(MenuButtonType::otherGames)));
    UiTest::settle();
    auto* games = qobject_cast<OtherGamesController*>(nav->top());
    QVERIFY(games);
    QCOMPARE(nav->screens().size(), 2);

    QCOMPARE(UiTest::child<ImageButton>(games, "button_back")->geometry(), QRect(16, 76 - 20 - 24, 24, 24));
    UiTest::tapAt(m_window.get(), UiTest::centreOf(UiTest::child<ImageButton>(games, "button_back")));
    UiTest::settle();
    QCOMPARE(nav->top(), menu);
    QCOMPARE(nav->screens().size(), 1);
}

void TestApp::otherGamesAnswerOpensTheList()
{
    // A story whose passage offers the other games among its answers.
    StorageManager& state = StorageManager::shared();
    const QList<Level> story = state.levels();
    const auto restore = qScopeGuard([&state, story] { state.levels() = story; });
    state.levels() = StoryReader::levelsFromPassages(QJsonDocument::fromJson(R"([
        {"name": "Sunday off", "text": "A day without the company.",
         "links": [{"name": "Play someone else's game", "moreGames": 1}]}])")
                                                         .array());
    state.setCurrentLevel(QStringLiteral("Sunday off"));
    MainMenuController* menu = nullptr;
    NavigationController* nav = showMenu(&menu);
    UiTest::tapAt(m_window.get(), UiTest::centreOf(menu->button(MenuButtonType::play)));
    UiTest::settle();
    QPointer<Screen> game = nav->top();
    QCOMPARE(game->objectName(), QStringLiteral("game"));

    QWidget* answer = StoryViewParts::answerRow(game, 0);
    QVERIFY(answer);
    UiTest::tapAt(m_window.get(), UiTest::centreOf(answer));
    UiTest::settle();
    // The menu's own list, over the game screen; the story stays.
    auto* games = qobject_cast<OtherGamesController*>(nav->top());
    QVERIFY(games);
    QCOMPARE(nav->screens().size(), 3);
    QCOMPARE(state.currentLevel(), QStringLiteral("Sunday off"));
    UiTest::tapAt(m_window.get(), UiTest::centreOf(UiTest::child<ImageButton>(games, "button_back")));
    UiTest::settle();
    QCOMPARE(nav->top(), game.data());
}

void TestApp::doubleClickOpensOneScreen_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("gap"); // seconds between the two clicks
    for (const auto& [name, type] :
         {std::pair{"play", MenuButtonType::play}, std::pair{"other games", MenuButtonType::otherGames}}) {
        QTest::addRow("%s, both clicks at once", name) << int(type) << 0.0;
        QTest::addRow("%s, 1 ms apart", name) << int(type) << 0.001;
        QTest::addRow("%s, 50 ms apart", name) << int(type) << 0.05;
    }
}

void TestApp::doubleClickOpensOneScreen()
{
    QFETCH(int, type);
    QFETCH(double, gap);
    MainMenuController* menu = nullptr;
    NavigationController* nav = showMenu(&menu);
    int games = 0;
    menu->setGameScreenMaker([&games] {
        ++games;
        auto* screen = new FakeGameScreen;
        screen->setAutoFillBackground(true);
        QPalette p = screen->palette();
        p.setColor(QPalette::Window, QColor(30, 90, 160));
        screen->setPalette(p);
        return screen;
    });
    const auto button = MenuButtonType(type);
    const QPoint at = UiTest::centreOf(menu->button(button));
    UiTest::tapAt(m_window.get(), at);
    UiTest::advance(gap);
    UiTest::tapAt(m_window.get(), at);
    UiTest::settle();
    // Asked again once the screen is up, the covered menu opens nothing.
    menu->didTap(button);
    UiTest::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(nav->screens().size(), 2);
    QCOMPARE(games, button == MenuButtonType::play ? 1 : 0);
    QCOMPARE(m_window->findChildren<OtherGamesController*>().size(), button == MenuButtonType::play ? 0 : 1);
    Screen* top = nav->top();
    QVERIFY(top->isVisible());
    QVERIFY(menu->isHidden());
    QCOMPARE(top->geometry(), m_window->rect());
    // The window shows the new screen, not black.
    const QImage shown = m_window->grab().toImage();
    const QImage expected = top->grab().toImage();
    int lit = 0;
    for (int y = 10; y < shown.height(); y += 40) {
        for (int x = 10; x < shown.width(); x += 40) {
            QCOMPARE(shown.pixelColor(x, y), expected.pixelColor(x, y));
            lit += shown.pixelColor(x, y) != QColor(Qt::black);
        }
    }
    QVERIFY2(lit > 10, qPrintable(QString::number(lit)));
}

void TestApp::moneyBadgeFollowsItsText_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands") << qint64(100000) << "$100,000";
    QTest::newRow("in K") << qint64(999999) << "$999K";
    QTest::newRow("in M") << qint64(123456789012) << "$123456M";
    QTest::newRow("very long") << qint64(999999999999999999) << "$999999999999M";
}

void TestApp::moneyBadgeFollowsItsText()
{
    QFETCH(qint64, amount);
    QFETCH(QString, text);
    StorageManager::shared().setMoney(5);
    Window* window = showWindow();
    Game game;
    TopUpNavigator navigator(game);
    auto* shop = new ShopController(game, navigator, ShopCategories::computers, false);
    window->setRootScreen(new NavigationController(shop));
    QCoreApplication::processEvents();
    auto* bar = UiTest::child<UINavBar>(shop, "view_navBar");
    QVERIFY(bar);
    auto* badge = UiTest::child<DataView>(bar, "view_money");
    QVERIFY(badge);
    auto* label = UiTest::child<Label>(badge, "label");
    auto* mark = UiTest::child<ImageView>(badge, "imageView_topUp");
    QVERIFY(label && mark);
    QCOMPARE(badge->text(), QStringLiteral("$5"));
    QCOMPARE(label->text(), QStringLiteral("$5"));
    const int shortWidth = badge->width();

    // Every label and mark lies inside the badge, the text in full, and the
    // badge keeps 16 points from the bar's right edge.
    auto checkFits = [bar, badge, label, mark] {
        QCOMPARE(badge->width(), badge->sizeHint().width());
        QCOMPARE(badge->geometry().right(), bar->width() - 16 - 1);
        QVERIFY(badge->rect().contains(label->geometry()));
        QVERIFY(badge->rect().contains(mark->geometry()));
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    };
    checkFits();
    if (QTest::currentTestFailed())
        return;

    // What the shop does after a purchase or a top-up.
    StorageManager::shared().setMoney(amount);
    bar->setMoney(StorageManager::shared().totalMoney());
    QCOMPARE(label->text(), text);
    checkFits();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(badge->width() > shortWidth, qPrintable(QString::number(badge->width())));

    StorageManager::shared().setMoney(5);
    bar->setMoney(StorageManager::shared().totalMoney());
    checkFits();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(badge->width(), shortWidth);
}

// --- The street -----------------------------------------------------------

void TestApp::loopingVehiclesComeBackToTheirJumpPoint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPointF>("jumpPoint");
    QTest::addColumn<QPointF>("exitPoint");

    QTest::newRow("movingCar") << "movingCar" << QPointF(605, 820) << QPointF(-86, 398);
    QTest::newRow("bus") << "bus" << QPointF(-52, 296) << QPointF(553, -56);
    QTest::newRow("truck") << "truck" << QPointF(480, -346) << QPointF(-84, -18);
    QTest::newRow("car_road_03") << "car_road_03" << QPointF(-46, 10) << QPointF(576, -355);
}

void TestApp::loopingVehiclesComeBackToTheirJumpPoint()
{
    QFETCH(QString, name);
    QFETCH(QPointF, jumpPoint);
    QFETCH(QPointF, exitPoint);

    MainMenuController* menu = nullptr;
    showMenu(&menu);
    SpriteNode* node = vehicle(menu, name);
    QVERIFY(node);
    auto near = [](const QPointF& a, const QPointF& b) { return QLineF(a, b).length() < 2.0; };
    // The scene file starts each loop where it comes back to.
    QVERIFY(near(node->position(), jumpPoint));

    // Constant speed: half the time, half the way.
    UiTest::advance(3.0);
    QVERIFY2(near(node->position(), (jumpPoint + exitPoint) / 2),
             qPrintable(QStringLiteral("at (%1, %2)").arg(node->position().x()).arg(node->position().y())));
    UiTest::advance(3.0);
    QVERIFY2(near(node->position(), jumpPoint),
             qPrintable(QStringLiteral("at (%1, %2)").arg(node->position().x()).arg(node->position().y())));
    // And round again.
    UiTest::advance(6.0);
    QVERIFY(near(node->position(), jumpPoint));
    QVERIFY(node->hasAction(Menu::driveKey));
}

void TestApp::stationCarParksOnceAndParkedCarStays()
{
    MainMenuController* menu = nullptr;
    showMenu(&menu);
    SpriteNode* station = vehicle(menu, QStringLiteral("car_station_01"));
    SpriteNode* parked = vehicle(menu, QStringLiteral("car_parking_02"));
    QVERIFY(station && parked);
    const QPointF parkedAt = parked->position();
    QVERIFY(!parked->hasActions());

    UiTest::advance(3.1);
    QCOMPARE(station->position(), QPointF(-9, 546));
    QVERIFY(!station->hasActions());
    UiTest::advance(12.0);
    QCOMPARE(station->position(), QPointF(-9, 546));
    QCOMPARE(parked->position(), parkedAt);
}

void TestApp::movingCarPassesTheParkedCars()
{
    MainMenuController* menu = nullptr;
    showMenu(&menu);
    SpriteNode* moving = vehicle(menu, QStringLiteral("movingCar"));
    SpriteNode* station = vehicle(menu, QStringLiteral("car_station_01"));
    SpriteNode* parked = vehicle(menu, QStringLiteral("car_parking_02"));
    QVERIFY(moving && station && parked);
    // Along the main road and across it, in scene points. The cars are drawn
    // about 110 long and 60 wide there: closer than that on both counts
    // they are drawn into each other.
    const QPointF way = QPointF(-691, -422) / std::hypot(691.0, 422.0);
    const auto clear = [&way](const SpriteNode* a, const SpriteNode* b) {
        const QPointF d = b->position() - a->position();
        const qreal along = std::abs(d.x() * way.x() + d.y() * way.y());
        const qreal across = std::abs(d.x() * way.y() - d.y() * way.x());
        return along >= 110 || across >= 60;
    };
    // Two whole passes in tenths of a second: the station car pulls out and
    // parks meanwhile, and the moving car never touches either parked car.
    for (int step = 0; step <= 120; ++step) {
        for (SpriteNode* other : {station, parked}) {
            QVERIFY2(clear(moving, other), qPrintable(QStringLiteral("%1 s: the moving car at (%2, %3) runs into %4")
                                                          .arg(step / 10.0)
                                                          .arg(moving->position().x())
                                                          .arg(moving->position().y())
                                                          .arg(other->name())));
        }
        UiTest::advance(0.1);
    }
}

void TestApp::missingStreetOrVehiclesDoNotCrash()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Scene::setDirectory(dir.path());

    // No file at all: a still (empty) street.
    {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Menu.json")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("street could not be loaded")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("street is empty")));
        MainMenuController* menu = nullptr;
        showMenu(&menu);
        QVERIFY(menu->scene());
        QVERIFY(!menu->scene()->movingCar && !menu->scene()->bus);
        UiTest::advance(1.0);
    }
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A street with only some vehicles: the missing ones are reported, the
    // rest drive; a vehicle that is not a sprite counts as missing.
    QFile file(dir.filePath(QStringLiteral("Menu.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"size": [750, 1334], "anchor": [0, 0], "nodes": [
        {"name": "movingCar", "color": "#FF0000", "size": [100, 60], "position": [605, 760]},
        {"name": "bus", "type": "node", "position": [-52, 296]}]})");
    file.close();
    for (const char* missing : {"car_station_01", "car_parking_02", "car_road_03", "truck", "bus"})
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString::fromLatin1(missing)));
    MainMenuController* menu = nullptr;
    showMenu(&menu);
    QVERIFY(menu->scene()->movingCar);
    QVERIFY(!menu->scene()->bus && !menu->scene()->truck);
    UiTest::advance(3.0);
    QVERIFY(menu->scene()->movingCar->position().x() < 500);
}

void TestApp::rendersMainMenuWithTraffic()
{
    MainMenuController* menu = nullptr;
    showMenu(&menu);
    SpriteNode* car = vehicle(menu, QStringLiteral("movingCar"));
    QVERIFY(car);
    const QPointF before = car->position();
    UiTest::advance(2.0);
    QVERIFY(car->position() != before);
    UiTest::saveScreenshot(m_window.get(), QStringLiteral("app-main-menu"));
}

// --- Other games ----------------------------------------------------------

void TestApp::otherGamesListsThreeRows()
{
    Window* window = showWindow();
    auto* games = new OtherGamesController;
    window->setRootScreen(games);

    const QStringList order{"tidewell", "sunfallow", "marrowick"};
    auto* table = UiTest::child<TableView>(games, "tableView");
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        auto* cell = qobject_cast<OtherGameCell*>(table->cellForRowAt(row));
        QVERIFY(cell);
        QCOMPARE(cell->objectName(), order[row]);
        QCOMPARE(cell->height(), 160);
        QCOMPARE(cell->y(), 8 + row * 160);
        auto* title = UiTest::child<Label>(cell, "label_title");
        auto* subtitle = UiTest::child<Label>(cell, "label_subtitle");
        auto* logo = UiTest::child<ImageView>(cell, "imageView_logo");
        auto* install = UiTest::child<View>(cell, "view_install");
        QVERIFY(title && subtitle && logo && install);
        QCOMPARE(title->text(), Strings::localized(order[row] + QStringLiteral("_title")));
        QCOMPARE(subtitle->text(), Strings::localized(order[row] + QStringLiteral("_subtitle")));
        QCOMPARE(logo->geometry(), QRect(16, 8, 80, 80));
        QCOMPARE(title->geometry().topLeft(), QPoint(16 + 80 + 16, 8));
        QCOMPARE(title->geometry().right(), cell->width() - 16 - 1);
        QCOMPARE(subtitle->y(), title->geometry().bottom() + 1 + 4);
        // Long pitches must not run into the pill.
        QVERIFY(subtitle->geometry().bottom() < install->y());
        QCOMPARE(install->geometry(), QRect(16, 8 + 80 + 14, cell->width() - 32, 50));
    }
    QCOMPARE(table->y(), 76);
}

void TestApp::storeLinks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("alert"); // part of the alert's message; empty: no alert
    // The hint that names the setting (an info line: --verbose shows it,
    // once a run); empty: none.
    QTest::addColumn<QString>("console");

    QTest::newRow("opened") << 0 << "https://store.example.com/app/tidewell" << true << true
                            << QStringList{"Opened Tidewell"} << QString() << QString();
    QTest::newRow("second row is Sunfallow") << 1 << "https://store.example.com/app/sunfallow" << true << true
                                             << QStringList{"Opened Sunfallow"} << QString() << QString();
    QTest::newRow("third row is Marrowick") << 2 << "https://store.example.com/app/marrowick" << true << true
                                            << QStringList{"Opened Marrowick"} << QString() << QString();
    QTest::newRow("nothing took it") << 0 << "https://store.example.com/app/tidewell" << false << true
                                     << QStringList() << "Nothing on this computer could open the store page of Tidewell"
                                     << QString();
    // The player reads a plain sentence; the setting to mend goes to a
    // --verbose console (packagersHintOnceAndOnlyWhenVerbose).
    QTest::newRow("no address") << 1 << "" << true << false << QStringList()
                                << "The store page of Sunfallow isn't set up in this copy of the game."
                                << "no store page for Sunfallow is set; add one: stores/sunfallow in brimvale.conf";
    QTest::newRow("not https") << 2 << "http://store.example.com/app/marrowick" << true << false << QStringList()
                               << "The store page of Marrowick can't be opened in this copy of the game."
                               << "(stores/marrowick in brimvale.conf) is not an https address";
    QTest::newRow("a file") << 0 << "file:///etc/passwd" << true << false << QStringList()
                            << "The store page of Tidewell can't be opened in this copy of the game."
                            << "(stores/tidewell in brimvale.conf) is not an https address";
}

void TestApp::storeLinks()
{
    QFETCH(int, row);
    QFETCH(QString, address);
    QFETCH(bool, desktopOpens);
    QFETCH(bool, asked);
    QFETCH(QStringList, events);
    QFETCH(QString, alert);
    QFETCH(QString, console);

    const QString game = MoreGames::listed().at(row).identifier();
    useSettings(QStringLiteral("[stores]\n%1 = %2\n").arg(game, address));
    Window* window = showWindow();
    auto* games = new OtherGamesController;
    QList<QUrl> urls;
    games->setUrlOpener([&urls, desktopOpens](const QUrl& url) {
        urls.append(url);
        return desktopOpens;
    });
    window->setRootScreen(games);

    // The install pill is only a picture of a button: the row takes the tap.
    auto* table = UiTest::child<TableView>(games, "tableView");
    QVERIFY(table);
    auto* cell = qobject_cast<OtherGameCell*>(table->cellForRowAt(row));
    QVERIFY(cell);
    auto* install = UiTest::child<View>(cell, "view_install");
    QVERIFY(install);
    if (!desktopOpens)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nothing on this desktop")));
    if (!console.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(console)));
    UiTest::tapAt(window, UiTest::centreOf(install));

    QCOMPARE(urls, asked ? QList<QUrl>{QUrl(address)} : QList<QUrl>());
    QCOMPARE(loggedNames(), events);
    for (const Event& event : EventLog::events())
        QCOMPARE(event.properties, QVariantMap());
    UiTest::settle();
    const QString message = alertMessage(window);
    if (alert.isEmpty())
        QVERIFY2(message.isNull(), qPrintable(message));
    else
        QVERIFY2(message.contains(alert), qPrintable(message));
    QVERIFY2(!message.contains(QLatin1String("brimvale.conf")), qPrintable(message));
}

void TestApp::packagersHintOnceAndOnlyWhenVerbose_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("row"); // of the other games
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("alert"); // part of what the player reads, every time

    for (const bool verbose : {true, false}) {
        const char* console = verbose ? "verbose" : "quiet";
        QTest::addRow("no store page, %s", console)
            << QString() << 1 << verbose << "no store page for Sunfallow is set; add one: stores/sunfallow in brimvale.conf"
            << "The store page of Sunfallow isn't set up";
        QTest::addRow("not https, %s", console)
            << "[stores]\nmarrowick = http://store.example.com/app/marrowick\n" << 2 << verbose
            << "the store page set for Marrowick (stores/marrowick in brimvale.conf) is not an https address"
            << "The store page of Marrowick can't be opened";
    }
}

// A tap the player may repeat all evening says to whoever set the copy up
// what to mend, once, and only on a console asked for more (--verbose); the
// player's own sentence comes every time.
void TestApp::packagersHintOnceAndOnlyWhenVerbose()
{
    QFETCH(QString, settings);
    QFETCH(int, row);
    QFETCH(bool, verbose);
    QFETCH(QString, hint);
    QFETCH(QString, alert);

    useSettings(settings);
    Log::setConsoleVerbose(verbose);
    Window* window = showWindow();
    QList<QUrl> urls;
    auto* games = new OtherGamesController;
    games->setUrlOpener([&urls](const QUrl& url) {
        urls.append(url);
        return true;
    });
    window->setRootScreen(games);
    auto* table = UiTest::child<TableView>(games, "tableView");
    QVERIFY(table);
    QWidget* button =
        table->cellForRowAt(row) ? UiTest::child<View>(table->cellForRowAt(row), "view_install") : nullptr;
    QVERIFY(button);

    g_console.clear();
    g_testHandler = qInstallMessageHandler(collect);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(g_testHandler); });
    for (int tap = 0; tap < 3; ++tap) {
        UiTest::tapAt(window, UiTest::centreOf(button));
        UiTest::settle();
        const QString message = alertMessage(window);
        QVERIFY2(message.contains(alert), qPrintable(QStringLiteral("tap %1: ").arg(tap + 1) + message));
        // Closed as the player closes it, before the next tap.
        auto* close = UiTest::child<QWidget>(window->topMostScreen(), "alert_button");
        QVERIFY(close);
        UiTest::tapAt(window, UiTest::centreOf(close));
        UiTest::settle();
        QVERIFY(alertMessage(window).isNull());
    }
    QVERIFY(urls.isEmpty());
    QCOMPARE(g_console.filter(hint).size(), verbose ? 1 : 0);
    QVERIFY2(g_console.filter(QStringLiteral("brimvale.conf")).size() <= 1, qPrintable(g_console.join('\n')));
}

void TestApp::rendersOtherGames()
{
    Window* window = showWindow();
    auto* games = new OtherGamesController;
    window->setRootScreen(games);
    UiTest::settle();

    // The moon shines in the header, clear of every game's texts.
    const QPointF moon = games->moonCentre();
    auto* background = UiTest::child<ImageView>(games, "imageView_background");
    auto* table = UiTest::child<TableView>(games, "tableView");
    QVERIFY(background && table);
    const qreal moonRadius = 17 * background->width() / qreal(OtherGamesController::pictureWidth);
    const QRectF moonArea(moon - QPointF(moonRadius, moonRadius), QSizeF(2 * moonRadius, 2 * moonRadius));
    QVERIFY(moonArea.bottom() <= table->y());
    QVERIFY(moonArea.left() >= UiTest::child<ImageButton>(games, "button_back")->geometry().right());
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* cell = qobject_cast<OtherGameCell*>(table->cellForRowAt(row));
        QVERIFY(cell);
        auto* title = UiTest::child<QWidget>(cell, "label_title");
        auto* subtitle = UiTest::child<QWidget>(cell, "label_subtitle");
        QVERIFY(title && subtitle);
        for (QWidget* text : {title, subtitle}) {
            const QRectF where(text->mapTo(games, QPoint(0, 0)), text->size());
            QVERIFY2(!where.intersects(moonArea), qPrintable(cell->objectName()));
        }
    }

    const QImage shot(UiTest::saveScreenshot(window, QStringLiteral("app-other-games")));
    const qreal dpr = shot.devicePixelRatio();
    // Lit where the moon is, dark sky beside it, and no seam at the foot of
    // the raised picture.
    const QColor lit = shot.pixelColor((moon * dpr).toPoint());
    const QColor sky = shot.pixelColor(((moon + QPointF(0, 3 * moonRadius)) * dpr).toPoint());
    QVERIFY2(lit.lightness() > sky.lightness() + 40, qPrintable(lit.name() + QLatin1Char(' ') + sky.name()));
    const QColor foot = shot.pixelColor(QPoint(5, window->height() - 3) * dpr);
    QVERIFY2(foot.lightness() < 30, qPrintable(foot.name()));
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
