/*
 * Tests the game's rewarded ads and checks each one's story by the order of the signals it sends.
 * A hand-driven RewardedAd is stepped through present, reward, close and delete. The house ad is
 * loaded through a RewardedAdClient with the HouseAdAdapter under given [ads] settings, and its
 * HouseAdPanel counts down, grants the reward and is closed. Each RewardedAdSlot is run against
 * FakeRewardedAds and, last, against the client shared as the app shares it. One GameWindow serves
 * every test: it is opened before each test and closed after, with the shared AppConfig reset, and
 * time moves only through UiTest::advance.
 */
#include "FakeRewardedAds.h"
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/HouseAd.h"
#include "bank/HouseAdAdapter.h"
#include "bank/HouseAdPanel.h"
#include "bank/RewardedAdSlot.h"
#include "platform/AppConfig.h"
#include "platform/services/RewardedAdClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "widgets/UIDefaultButton.h"

#include <QtTest>

#include <memory>

namespace {

// A single passage with no links, enough for the GameWindow to open on.
const char* story = R"([{"name": "Start", "text": "The bank.", "links": []}])";

/// An ad the test plays by hand.
class ScriptedAd : public RewardedAd {
public:
    // The unit id is fixed, since no test looks at it; the reward amount is what the "rewarded N"
    // lines report.
    explicit ScriptedAd(qint64 reward) : RewardedAd(QStringLiteral("unit-1"), reward) {}
    // The test's "reward" step; the base class decides whether it counts, and the data rows expect
    // it to count only once and only while the ad shows.
    void watchToTheEnd() { earnReward(); }
    // The test's "close" step, which ends the showing through the base class.
    void closeIt() { finishShowing(); }

protected:
    // Reports the show as started without drawing anything, so what the ad emits depends only on
    // the base class's state and the steps the test calls.
    bool show(QWidget*, QString*) override { return true; }
};

/// What a slot or an ad said, in order.
class Transcript : public QObject {
public:
    // Each signal is turned into one text line in the order it arrives, so a test compares the
    // whole list at once and also catches extra or reordered signals.
    void listen(RewardedAdSlot* slot)
    {
        connect(slot, &RewardedAdSlot::loaded, this, [this] { lines << QStringLiteral("loaded"); });
        connect(slot, &RewardedAdSlot::failedToLoad, this,
                [this](const QString& error) { lines << QStringLiteral("failed to load: ") + error; });
        connect(slot, &RewardedAdSlot::rewarded, this,
                [this](qint64 amount) { lines << QStringLiteral("rewarded %1").arg(amount); });
        connect(slot, &RewardedAdSlot::closed, this, [this] { lines << QStringLiteral("closed"); });
        connect(slot, &RewardedAdSlot::failedToPresent, this,
                [this](const QString& error) { lines << QStringLiteral("failed to present: ") + error; });
    }
    // An ad's failure is written with a "failed: " prefix, not the slot's "failed to present: ",
    // and the rows of anAdPlaysOnce_data are written to match.
    void listen(RewardedAd* ad)
    {
        connect(ad, &RewardedAd::rewarded, this,
                [this](qint64 amount) { lines << QStringLiteral("rewarded %1").arg(amount); });
        connect(ad, &RewardedAd::closed, this, [this] { lines << QStringLiteral("closed"); });
        connect(ad, &RewardedAd::failedToPresent, this,
                [this](const QString& error) { lines << QStringLiteral("failed: ") + error; });
    }
    QStringList lines;
};

// Gives the panel only while it is visible, so a null result covers a panel that was hidden and
// one that was deleted alike.
HouseAdPanel* panelIn(QWidget* window)
{
    HouseAdPanel* panel = window->findChild<HouseAdPanel*>(QStringLiteral("houseAdPanel"));
    return panel && panel->isVisible() ? panel : nullptr;
}

/// A screen that closes itself on Esc, as the bank's screens do, and has
/// the keyboard.
class EscapingScreen : public Screen {
public:
    // StrongFocus lets setFocus give this screen the keyboard, so an Esc that the panel does not
    // take would land here.
    EscapingScreen() { setFocusPolicy(Qt::StrongFocus); }
    // Stays at 0 when the panel takes the Esc; closedEarlyEarnsNothing checks this.
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys other than Esc go on to Screen's own handling.
        if (event->key() != Qt::Key_Escape)
            return Screen::keyPressEvent(event);
        ++escapes;
        event->accept();
    }
};

} // namespace

class TestHouseAd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void anAdPlaysOnce_data();
    void anAdPlaysOnce();
    void loadingTakesTheSettingsDelay_data();
    void loadingTakesTheSettingsDelay();
    void watchedToTheEnd();
    void closedEarlyEarnsNothing_data();
    void closedEarlyEarnsNothing();
    void aScreenThatGoesTakesItsAdAlong();
    void slotPassesOnEachAnswer_data();
    void slotPassesOnEachAnswer();
    void aSecondTapStartsNothingMore();
    void aGoneScreenHearsNothing();
    void aScreenWatchesAHouseAdThroughTheSharedClient();
    void houseAdScreenshot();

private:
    Screen* pushScreen();
    // Built once, since it takes the story, and reused by every test.
    std::unique_ptr<GameWindow> m_stage;
};

void TestHouseAd::initTestCase()
{
    m_stage = std::make_unique<GameWindow>(story);
}

void TestHouseAd::init()
{
    // Each test starts on a freshly opened stage.
    m_stage->open();
}

void TestHouseAd::cleanup()
{
    // Closing the stage between tests leaves no screen or panel over the next one.
    m_stage->close();
    // Puts back default settings, so the [ads] text that one test installs does not reach the
    // next.
    AppConfig::setShared(AppConfig());
}

// Pushes a plain Screen and returns it, so a test can parent ads and slots to a screen on the
// stage.
Screen* TestHouseAd::pushScreen()
{
    auto* screen = new Screen;
    screen->setObjectName(QStringLiteral("customisation"));
    m_stage->push(screen);
    return screen;
}

// --- Any rewarded ad --------------------------------------------------------

void TestHouseAd::anAdPlaysOnce_data()
{
    QTest::addColumn<QStringList>("steps"); // present, present-nowhere, reward, close, delete
    QTest::addColumn<QStringList>("heard");

    // The ScriptedAd is made with a reward of 2, hence "rewarded 2".
    const QString rewarded = QStringLiteral("rewarded 2"), closed = QStringLiteral("closed");
    QTest::newRow("watched to the end")
        << QStringList{"present", "reward", "close"} << QStringList{rewarded, closed};
    QTest::newRow("closed early") << QStringList{"present", "close"} << QStringList{closed};
    // The second reward while still showing is dropped.
    QTest::newRow("one reward only") << QStringList{"present", "reward", "reward", "close"}
                                     << QStringList{rewarded, closed};
    QTest::newRow("nothing after closing")
        << QStringList{"present", "close", "reward", "close"} << QStringList{closed};
    // A reward before present earns nothing, and the later showing still closes normally.
    QTest::newRow("no reward before showing")
        << QStringList{"reward", "present", "close"} << QStringList{closed};
    // The second present fails at once, while the first showing goes on to its reward and close.
    QTest::newRow("shown twice") << QStringList{"present", "present", "reward", "close"}
                                 << QStringList{"failed: the ad is already showing", rewarded, closed};
    QTest::newRow("shown again") << QStringList{"present", "close", "present"}
                                 << QStringList{closed, "failed: the ad has already been shown"};
    // A present with no widget fails and still uses the ad up, so the next present is refused as
    // already shown.
    QTest::newRow("nowhere to show") << QStringList{"present-nowhere", "present"}
                                     << QStringList{"failed: there is no screen to show the ad on",
                                                    "failed: the ad has already been shown"};
    // Deleting the ad mid-show sends nothing, and the QPointer going null makes the loop skip the
    // later "close".
    QTest::newRow("deleted while showing") << QStringList{"present", "delete", "close"} << QStringList{};
}

void TestHouseAd::anAdPlaysOnce()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, heard);

    QWidget somewhere;
    // A QPointer so the "delete" step can be seen: once the ad is gone, the rest of the steps are
    // skipped.
    QPointer<ScriptedAd> ad = new ScriptedAd(2);
    Transcript transcript;
    transcript.listen(ad);
    for (const QString& step : steps) {
        if (!ad)
            continue;
        if (step == QLatin1String("present"))
            ad->present(&somewhere);
        else if (step == QLatin1String("present-nowhere"))
            ad->present(nullptr);
        else if (step == QLatin1String("reward"))
            ad->watchToTheEnd();
        else if (step == QLatin1String("close"))
            ad->closeIt();
        else if (step == QLatin1String("delete"))
            delete ad.data();
    }
    QCOMPARE(transcript.lines, heard);
    // Frees the ad when no step deleted it; after a "delete" step the pointer is null and this
    // does nothing.
    delete ad.data();
}

// --- The house ad -----------------------------------------------------------

void TestHouseAd::loadingTakesTheSettingsDelay_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<double>("delay"); // -1: the load fails
    QTest::addColumn<qint64>("amount");

    // Empty settings give the defaults: one second to load and a reward of 1.
    QTest::newRow("defaults") << QString() << 1.0 << qint64(1);
    QTest::newRow("quick and generous")
        << QStringLiteral("rewardedLoadSeconds=0.5\nrewardAmount=4") << 0.5 << qint64(4);
    QTest::newRow("at once") << QStringLiteral("rewardedLoadSeconds=0") << 0.0 << qint64(1);
    // A negative reward is raised to 0.
    QTest::newRow("reward below 0") << QStringLiteral("rewardAmount=-7") << 1.0 << qint64(0);
    // With rewarded ads off the load fails, so the amount is never checked.
    QTest::newRow("switched off") << QStringLiteral("rewarded=off") << -1.0 << qint64(0);
}

void TestHouseAd::loadingTakesTheSettingsDelay()
{
    QFETCH(QString, ini);
    QFETCH(double, delay);
    QFETCH(qint64, amount);

    // The row's lines are put under an [ads] section header before being parsed.
    AppConfig::setShared(AppConfig::fromText(QStringLiteral("[ads]\n") + ini, QStringLiteral("test")));
    RewardedAdClient client;
    client.start({}, {});
    client.setAdapter(std::make_unique<HouseAdAdapter>());
    // Stands in for the screen that asks; the loaded ad must become its child (checked last).
    QObject screen;
    int answers = 0;
    QPointer<RewardedAd> loaded;
    QString error;
    // Counts answers so a test can see both that none came early and that exactly one came.
    client.load(QStringLiteral("house"), &screen, [&](RewardedAd* ad, const QString& why) {
        ++answers;
        loaded = ad;
        error = why;
    });
    if (delay < 0) {
        // QTRY_COMPARE, because the refusal may arrive only once the event loop runs.
        QTRY_COMPARE(answers, 1);
        QCOMPARE(error, QStringLiteral("ads are off"));
        return;
    }
    // For 0.5 s: at 0.45 s no answer has come, and 0.1 s more (0.55 s) brings it; a zero delay
    // skips the early check and needs only the 0.1 s.
    if (delay > 0) {
        UiTest::advance(delay - 0.05);
        QCOMPARE(answers, 0);
    }
    UiTest::advance(0.1);
    QCOMPARE(answers, 1);
    QVERIFY(loaded);
    QVERIFY(qobject_cast<HouseAd*>(loaded));
    QCOMPARE(loaded->rewardAmount(), amount);
    QCOMPARE(loaded->parent(), &screen);
}

void TestHouseAd::watchedToTheEnd()
{
    Screen* screen = pushScreen();
    // The ad is a child of the pushed screen, so it lives no longer than that screen.
    QPointer<HouseAd> ad = new HouseAd(QStringLiteral("house"), 3, screen);
    Transcript transcript;
    transcript.listen(ad);
    ad->present(screen);
    HouseAdPanel* panel = panelIn(m_stage->window());
    QVERIFY(panel);
    // The panel covers the whole window, not just the screen's area.
    QCOMPARE(panel->geometry(), m_stage->window()->rect());
    auto* countdown = UiTest::child<Label>(panel, "label_countdown");
    QVERIFY(countdown);
    // Trace: the countdown starts at 5 s, shows 4 s after 1.0 s, has sent nothing by 4.9 s and
    // grants the reward by 5.1 s.
    QCOMPARE(countdown->text(), QStringLiteral("Reward in 5 s"));
    UiTest::advance(1.0);
    QCOMPARE(countdown->text(), QStringLiteral("Reward in 4 s"));
    UiTest::advance(3.9);
    QVERIFY(transcript.lines.isEmpty());
    UiTest::advance(0.2);
    QCOMPARE(transcript.lines, QStringList{QStringLiteral("rewarded 3")});
    QCOMPARE(countdown->text(), QStringLiteral("Reward earned"));
    // The panel stays until the player closes it; the reward comes first.
    QVERIFY(panelIn(m_stage->window()));
    m_stage->tap(UiTest::child<UIDefaultButton>(panel, "button_close"));
    QCOMPARE(transcript.lines, (QStringList{QStringLiteral("rewarded 3"), QStringLiteral("closed")}));
    QVERIFY(!panelIn(m_stage->window()));
    // After the close the ad reports Done, not ready to show again.
    QCOMPARE(ad->state(), RewardedAd::State::Done);
}

void TestHouseAd::closedEarlyEarnsNothing_data()
{
    QTest::addColumn<QString>("closes");
    QTest::newRow("close button") << "tap";
    // Esc closes the ad, not the screen under it.
    QTest::newRow("Esc") << "Esc";
    // Two closes that arrive before the event loop runs again, as from a
    // quick player on a busy machine: the second finds the ad closed.
    QTest::newRow("two Esc presses at once") << "Esc Esc";
    QTest::newRow("close button and Esc at once") << "tap Esc";
}

void TestHouseAd::closedEarlyEarnsNothing()
{
    QFETCH(QString, closes);
    // A screen that counts Esc presses, to prove the panel took them.
    auto* screen = new EscapingScreen;
    m_stage->push(screen);
    // Gives this screen the keyboard, so the Esc goes where a player's key would go.
    screen->setFocus();
    auto* ad = new HouseAd(QStringLiteral("house"), 1, screen);
    Transcript transcript;
    transcript.listen(ad);
    ad->present(screen);
    // Two seconds into the five-second countdown, so no reward has been earned when the ad closes.
    UiTest::advance(2.0);
    HouseAdPanel* panel = panelIn(m_stage->window());
    QVERIFY(panel);
    // Where a player's key goes: to the widget with the keyboard.
    QWidget* focused = m_stage->window()->focusWidget();
    if (!focused)
        focused = m_stage->window();
    if (closes == QLatin1String("tap")) {
        m_stage->tap(UiTest::child<UIDefaultButton>(panel, "button_close"));
    } else if (closes == QLatin1String("Esc")) {
        QTest::keyClick(focused, Qt::Key_Escape);
        QCOMPARE(transcript.lines, QStringList{QStringLiteral("closed")});
        QCOMPARE(screen->escapes, 0);
    } else {
        if (closes.startsWith(QLatin1String("tap")))
            UiTest::child<UIDefaultButton>(panel, "button_close")->click();
        else
            QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::sendPostedEvents();
    }
    // Runs past the full countdown to show that an ad closed early grants no late reward.
    UiTest::advance(HouseAdPanel::countdownSeconds + 1.0);
    QCOMPARE(transcript.lines, QStringList{QStringLiteral("closed")});
    QVERIFY(!panelIn(m_stage->window()));
    // The screen is still on top: no Esc reached it to close it.
    QCOMPARE(m_stage->top(), static_cast<Screen*>(screen));
}

void TestHouseAd::aScreenThatGoesTakesItsAdAlong()
{
    auto* host = new Screen;
    m_stage->push(host);
    auto* presented = new Screen;
    // A screen presented over the host, without animation; the ad belongs to this presented
    // screen.
    host->present(presented, false);
    QPointer<HouseAd> ad = new HouseAd(QStringLiteral("house"), 1, presented);
    ad->present(presented);
    QVERIFY(panelIn(m_stage->window()));
    // The screen is closed from elsewhere while its ad shows: the ad and
    // its panel go with it, leaving nothing over the window.
    host->dismiss(false);
    // Runs the pending deferred deletions so that the screen and its ad are actually destroyed
    // before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ad);
    QVERIFY(!panelIn(m_stage->window()));
    // Past the countdown nothing comes back, and the host stays on top.
    UiTest::advance(HouseAdPanel::countdownSeconds + 1.0);
    QCOMPARE(m_stage->top(), host);
}

// --- A screen's slot, with a fake client --------------------------------------

void TestHouseAd::slotPassesOnEachAnswer_data()
{
    // Enum values are carried as ints and cast back when the row is read.
    QTest::addColumn<int>("load");
    QTest::addColumn<int>("watch");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("heard");

    using F = FakeRewardedAds;
    QTest::newRow("reward then close")
        << int(F::Load::Succeeds) << int(F::Watch::RewardThenClose) << int(RewardedAdSlot::Show::Started)
        << QStringList{"loaded", "rewarded 2", "closed"};
    QTest::newRow("close without reward")
        << int(F::Load::Succeeds) << int(F::Watch::CloseWithoutReward) << int(RewardedAdSlot::Show::Started)
        << QStringList{"loaded", "closed"};
    QTest::newRow("fails to present")
        << int(F::Load::Succeeds) << int(F::Watch::FailToPresent) << int(RewardedAdSlot::Show::Started)
        << QStringList{"loaded", "failed to present: the fake ad could not be shown"};
    // A failed load leaves nothing to show: show returns NotReady and nothing follows "failed to
    // load".
    QTest::newRow("fails to load") << int(F::Load::Fails) << int(F::Watch::RewardThenClose)
                                   << int(RewardedAdSlot::Show::NotReady)
                                   << QStringList{"failed to load: no fill"};
}

void TestHouseAd::slotPassesOnEachAnswer()
{
    QFETCH(int, load);
    QFETCH(int, watch);
    QFETCH(int, shown);
    QFETCH(QStringList, heard);

    // The fake answers the slot's loads and shows as the row sets them, with a reward of 2.
    FakeRewardedAds ads;
    ads.setLoad(FakeRewardedAds::Load(load));
    ads.setWatch(FakeRewardedAds::Watch(watch));
    ads.setRewardAmount(2);
    Screen* screen = pushScreen();
    auto* slot = new RewardedAdSlot(QStringLiteral("unit-gold"), screen);
    Transcript transcript;
    transcript.listen(slot);
    slot->load();
    // One animator frame is enough for the fake's load to answer.
    UiTest::advance(Animator::frameSeconds);
    // The fake records every unit id it was asked to load; here exactly one.
    QCOMPARE(ads.loads(), QStringList{QStringLiteral("unit-gold")});
    QCOMPARE(slot->isReady(), load == int(FakeRewardedAds::Load::Succeeds));
    if (watch == int(FakeRewardedAds::Watch::FailToPresent))
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("not presented")));
    QCOMPARE(int(slot->show()), shown);
    QCOMPARE(transcript.lines, heard);
    // Whatever came of it, the next load brings a fresh ad.
    QVERIFY(!slot->isReady() && !slot->isShowing());
    slot->load();
    // The second load reaches the fake, so the slot kept no used ad.
    QCOMPARE(ads.loads().size(), 2);
}

void TestHouseAd::aSecondTapStartsNothingMore()
{
    FakeRewardedAds ads;
    // A one-second load and an ad that stays open until the test ends it with finishShowing.
    ads.setLoadSeconds(1.0);
    ads.setWatch(FakeRewardedAds::Watch::StayOpen);
    Screen* screen = pushScreen();
    auto* slot = new RewardedAdSlot(QStringLiteral("unit"), screen);
    Transcript transcript;
    transcript.listen(slot);

    slot->load();
    // A load while one is under way starts no second request.
    slot->load();
    QVERIFY(slot->isLoading());
    // Until the load answers there is nothing to show.
    QCOMPARE(int(slot->show()), int(RewardedAdSlot::Show::NotReady));
    UiTest::advance(1.1);
    // Trace: both loads became one request, answered after 1.1 s.
    QCOMPARE(ads.loads().size(), 1);
    QCOMPARE(transcript.lines, QStringList{QStringLiteral("loaded")});
    slot->load(); // one is ready: nothing more
    QCOMPARE(ads.loads().size(), 1);

    QCOMPARE(int(slot->show()), int(RewardedAdSlot::Show::Started));
    // A second show while the first plays is refused as Busy, and the fake is presented only once.
    QCOMPARE(int(slot->show()), int(RewardedAdSlot::Show::Busy));
    slot->load(); // one is showing: nothing more
    QCOMPARE(ads.presentations(), 1);
    QCOMPARE(ads.loads().size(), 1);

    // The fake closes the showing ad with its reward, at the default amount of 1.
    ads.finishShowing(true);
    QCOMPARE(transcript.lines, (QStringList{"loaded", "rewarded 1", "closed"}));
    // After the close the slot is empty again, and the next load reaches the fake.
    QCOMPARE(int(slot->show()), int(RewardedAdSlot::Show::NotReady));
    slot->load();
    QCOMPARE(ads.loads().size(), 2);
}

void TestHouseAd::aGoneScreenHearsNothing()
{
    FakeRewardedAds ads;
    // The load takes half a second, so the screen is gone before the answer comes.
    ads.setLoadSeconds(0.5);
    Transcript transcript;
    auto* screen = new Screen;
    m_stage->push(screen);
    QPointer<RewardedAdSlot> slot = new RewardedAdSlot(QStringLiteral("unit"), screen);
    transcript.listen(slot);
    slot->load();
    m_stage->navigation()->pop(false);
    // Runs the deferred deletions, so the slot goes with its screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!slot);
    // Runs past the load time: the answer finds no slot, and the transcript stays empty.
    UiTest::advance(1.0);
    QVERIFY(transcript.lines.isEmpty());
    QCOMPARE(ads.loads().size(), 1);
}

void TestHouseAd::aScreenWatchesAHouseAdThroughTheSharedClient()
{
    // As the app puts it together: its client, started, with the house
    // adapter, shared with the screens.
    AppConfig::setShared(AppConfig::fromText(QStringLiteral("[ads]\nrewardedLoadSeconds=0.5\nrewardAmount=2"),
                                             QStringLiteral("test")));
    RewardedAdClient client;
    client.start({}, {});
    client.setAdapter(std::make_unique<HouseAdAdapter>());
    // Slots reach ads through this shared client, so the slot below loads a real house ad.
    RewardedAds::setShared(&client);

    Screen* screen = pushScreen();
    auto* slot = new RewardedAdSlot(QStringLiteral("house"), screen);
    Transcript transcript;
    transcript.listen(slot);
    slot->load();
    // 0.6 s is past the configured 0.5 s load.
    UiTest::advance(0.6);
    QCOMPARE(transcript.lines, QStringList{QStringLiteral("loaded")});
    QCOMPARE(int(slot->show()), int(RewardedAdSlot::Show::Started));
    HouseAdPanel* panel = panelIn(m_stage->window());
    QVERIFY(panel);
    // Past the countdown the reward is earned, and the close tap then ends the showing.
    UiTest::advance(HouseAdPanel::countdownSeconds + 0.1);
    m_stage->tap(UiTest::child<UIDefaultButton>(panel, "button_close"));
    QCOMPARE(transcript.lines, (QStringList{"loaded", "rewarded 2", "closed"}));
    QVERIFY(!panelIn(m_stage->window()));
    // The screen asks for the next one, which plays again.
    slot->load();
    // The second ad loads with the same delay and is shown on a fresh panel.
    UiTest::advance(0.6);
    QCOMPARE(int(slot->show()), int(RewardedAdSlot::Show::Started));
    QVERIFY(panelIn(m_stage->window()));
}

void TestHouseAd::houseAdScreenshot()
{
    Screen* screen = pushScreen();
    auto* ad = new HouseAd(QStringLiteral("house"), 1, screen);
    ad->present(screen);
    // Two seconds into the five-second countdown, which leaves "Reward in 3 s".
    UiTest::advance(2.0);
    HouseAdPanel* panel = panelIn(m_stage->window());
    QVERIFY(panel);
    const QImage shot(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("bank-house-ad")));
    QCOMPARE(shot.size(), m_stage->window()->size());
    QCOMPARE(UiTest::child<Label>(panel, "label_countdown")->text(), QStringLiteral("Reward in 3 s"));
    QCOMPARE(UiTest::child<Label>(panel, "label_title")->text(), QStringLiteral("Brimvale Bank"));
    // The bank's dark background at the top corner, gold art in the middle
    // of the picture, the blue close button at the bottom.
    const QColor corner = shot.pixelColor(2, 2);
    // The top-left corner must be dark: lightness below 40.
    QVERIFY2(corner.lightness() < 40, qPrintable(corner.name()));
    auto* art = UiTest::child<ImageView>(panel, "imageView_art");
    QVERIFY(art);
    bool goldSeen = false;
    // Scans every second pixel along the art's middle row and stops at the first strongly red and
    // green, low-blue pixel.
    for (int x = art->x(); x < art->geometry().right() && !goldSeen; x += 2) {
        const QColor c = shot.pixelColor(x, art->geometry().center().y());
        goldSeen = c.red() > 150 && c.green() > 110 && c.blue() < 110;
    }
    QVERIFY(goldSeen);
    auto* close = UiTest::child<UIDefaultButton>(panel, "button_close");
    // Samples 12 px right of and 6 px below the button's top-left corner, where the button must be
    // clearly blue: blue above red by more than 80.
    const QColor button = shot.pixelColor(close->geometry().left() + 12, close->geometry().top() + 6);
    QVERIFY2(button.blue() > button.red() + 80, qPrintable(button.name()));
}

QTEST_MAIN(TestHouseAd)
#include "tst_housead.moc"
