#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/BankCardDetailsController.h"
#include "bank/ChoiceStrip.h"
#include "bank/ColorChoiceCell.h"
#include "bank/PageLinksRow.h"
#include "bank/RewardedVideos.h"
#include "bank/StartupBankController.h"
#include "bank/UIBankCardView.h"
#include "bank/UIUpgradeButton.h"
#include "core/BankRules.h"
#include "core/Game.h"
#include "core/StorageManager.h"
#include "platform/Analytics.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "widgets/UIDefaultButton.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const char* story = R"([{"name": "Start", "text": "The bank.", "links": []}])";

QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

std::optional<QString> stored(const QString& value)
{
    return value == QLatin1String("-") ? std::nullopt : std::optional<QString>(value);
}

QStringList ids(const QList<Card>& cards)
{
    QStringList out;
    for (const Card& card : cards)
        out << card.id();
    return out;
}

/// Rewarded videos that answer only when the test says so.
class FakeVideos : public RewardedVideos {
public:
    int loads = 0;
    int shows = 0;
    Loaded pendingLoad;
    Shown shown;

    void load(const QString&, Loaded loaded) override
    {
        ++loads;
        pendingLoad = std::move(loaded);
    }
    void show(QWidget*, Shown callbacks) override
    {
        ++shows;
        shown = std::move(callbacks);
    }
    void finishLoad(const QString& error = {})
    {
        Loaded done = std::exchange(pendingLoad, {});
        if (done)
            done(error);
    }
    /// The player watches the video to its end and closes it.
    void watch(qint64 reward)
    {
        Shown now = std::exchange(shown, {});
        if (now.reward)
            now.reward(reward);
        if (now.closed)
            now.closed();
    }
};

/// Runs the clock out and lets closed screens go.
void settle()
{
    UiTest::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

/// The card details and the card choice in the game window, over the screen
/// that opened them.
class TestPlansScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void choiceOffers_data();
    void choiceOffers();
    void choiceTabsAndMaterials();
    void takeForMoney_data();
    void takeForMoney();
    void videoTapsWhileBusyStartNothing();
    void videoCallbacksAfterTheScreenIsGone();
    void pageLinks_data();
    void pageLinks();

private:
    std::unique_ptr<GameWindow> m_stage;
    FakeVideos m_videos;
    QPointer<Screen> m_root;
};

void TestPlansScreens::initTestCase()
{
    m_stage = std::make_unique<GameWindow>(story);
}

void TestPlansScreens::init()
{
    m_stage->open();
    QFile::remove(Analytics::logFilePath());
    m_videos = FakeVideos();
    m_root = m_stage->top();
}

void TestPlansScreens::cleanup()
{
    m_stage->close();
}

void TestPlansScreens::choiceOffers_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("ring");
    QTest::addColumn<bool>("tabs");

    const QStringList plastic = {"classic-blue",  "classic-green", "classic-red",   "gold-white",
                                 "gold-rose",     "gold-gold",     "platinum-dark", "platinum-light",
                                 "platinum-gray", "black-dark",    "black-black",   "black-deepBlue"};
    QTest::newRow("classic") << "classic-blue" << plastic << 0 << true;
    QTest::newRow("gold rose") << "gold-rose" << plastic.mid(3) << 1 << true;
    QTest::newRow("black deep blue") << "black-deepBlue" << plastic.mid(9) << 2 << true;
    QTest::newRow("private") << "private-dark" << QStringList{"private-light", "private-dark", "private-gold"}
                             << 1 << false;
}

void TestPlansScreens::choiceOffers()
{
    QFETCH(QString, card);
    QFETCH(QStringList, choices);
    QFETCH(int, ring);
    QFETCH(bool, tabs);

    const Card previewed = *Card::fromId(card);
    auto* choice = new StartupBankController(m_stage->game(), previewed);
    m_root->present(choice, false);
    settle();

    QCOMPARE(ids(choice->colourChoices()), choices);
    QCOMPARE(choice->currentMaterial(), tabs ? CardMaterial::plastic : CardMaterial::metal);
    QCOMPARE(UiTest::child<QWidget>(choice, "collectionView_option")->isVisible(), tabs);
    auto* strip = UiTest::child<ChoiceStrip>(choice, "collectionView_choice");
    QVERIFY(strip);
    QCOMPARE(int(strip->cells().size()), int(choices.size()));
    // The list starts at its first colour; the ring is on the previewed one.
    QCOMPARE(strip->offset(), strip->centringOffset(0));
    for (int i = 0; i < int(choices.size()); ++i)
        QCOMPARE(strip->cell<ColorChoiceCell>(i)->ringAlpha(), i == ring ? 1.0 : 0.0);
    QCOMPARE(UiTest::child<UIBankCardView>(choice, "view_card")->type().type, previewed);

    // Choosing another colour previews it at once.
    const int other = ring == 0 ? 1 : 0;
    m_stage->tap(strip->cells()[other]);
    settle();
    QCOMPARE(choice->previewedCard().id(), choices[other]);
    QCOMPARE(UiTest::child<UIBankCardView>(choice, "view_card")->type().type.id(), choices[other]);
    QCOMPARE(strip->cell<ColorChoiceCell>(other)->ringAlpha(), 1.0);
}

void TestPlansScreens::choiceTabsAndMaterials()
{
    auto* choice = new StartupBankController(m_stage->game(), Cards::Classic::blue);
    m_root->present(choice, false);
    settle();
    auto* tabs = UiTest::child<ChoiceStrip>(choice, "collectionView_option");
    auto* strip = UiTest::child<ChoiceStrip>(choice, "collectionView_choice");
    QVERIFY(tabs && strip);

    m_stage->tap(strip->cells()[2]); // Classic red
    settle();
    m_stage->tap(tabs->cells()[1]); // material
    settle();
    QCOMPARE(choice->currentAppearance(), CardAppearance::material);
    QCOMPARE(int(strip->cells().size()), 2);
    QCOMPARE(choice->previewedCard(), Card(Cards::Classic::red)); // a tab changes no preview

    m_stage->tap(strip->cells()[1]); // metal
    settle();
    QCOMPARE(choice->currentMaterial(), CardMaterial::metal);
    QCOMPARE(choice->previewedCard(), Card(Cards::Private::light));
    m_stage->tap(strip->cells()[0]); // plastic: the lowest tier offered
    settle();
    QCOMPARE(choice->previewedCard(), Card(Cards::Classic::blue));

    m_stage->tap(strip->cells()[1]); // metal again, then back to colours
    settle();
    m_stage->tap(tabs->cells()[0]);
    settle();
    QCOMPARE(choice->currentAppearance(), CardAppearance::color);
    QCOMPARE(ids(choice->colourChoices()), (QStringList{"private-light", "private-dark", "private-gold"}));
    m_stage->tap(strip->cells()[2]);
    settle();
    QCOMPARE(choice->previewedCard(), Card(Cards::Private::gold));
    // The colour tab scrolls to the previewed colour.
    m_stage->tap(tabs->cells()[1]);
    settle();
    m_stage->tap(tabs->cells()[0]);
    settle();
    QCOMPARE(strip->offset(), strip->centringOffset(2));
}

void TestPlansScreens::takeForMoney_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");
    QTest::addColumn<bool>("tappedPlan");
    QTest::addColumn<bool>("videosShown");

    QTest::newRow("gold for money") << "gold-rose"
                                    << "classic-red" << qint64(1000) << qint64(2000) << true << qint64(0)
                                    << qint64(250) << true << true;
    QTest::newRow("short: the button shakes") << "gold-rose"
                                              << "classic-red" << qint64(100) << qint64(2000) << false
                                              << qint64(100) << qint64(2000) << true << true;
    QTest::newRow("negative money") << "gold-gold"
                                    << "-" << qint64(-500) << qint64(5000) << true << qint64(0)
                                    << qint64(1750) << true << true;
    QTest::newRow("held tier: free, no videos")
        << "platinum-gray"
        << "platinum-dark" << qint64(5) << qint64(0) << true << qint64(5) << qint64(0) << false << false;
    QTest::newRow("held card's limit is no money") << "black-dark"
                                                   << "platinum-light" << qint64(30000) << qint64(0) << false
                                                   << qint64(30000) << qint64(0) << true << true;
}

void TestPlansScreens::takeForMoney()
{
    QFETCH(QString, card);
    QFETCH(QString, chosen);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(bool, taken);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    QFETCH(bool, tappedPlan);
    QFETCH(bool, videosShown);

    StorageManager& s = StorageManager::shared();
    s.setChosenCard(stored(chosen));
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    const Card previewed = *Card::fromId(card);
    auto* choice = new StartupBankController(m_stage->game(), previewed);
    QSignalSpy chosenSpy(choice, &StartupBankController::didChoseCreditCard);
    QPointer<StartupBankController> alive(choice);
    m_root->present(choice, false);
    settle();
    QCOMPARE(UiTest::child<QWidget>(choice, "button_rewarded")->isVisible(), videosShown);
    QCOMPARE(UiTest::child<QWidget>(choice, "label_or")->isVisible(), videosShown);

    auto* button = UiTest::child<UIUpgradeButton>(choice, "button_upgrade");
    QCOMPARE(button->showsPrice(), tappedPlan);
    QCOMPARE(button->linesAlpha(), taken || !tappedPlan ? 1.0 : 0.5);
    m_stage->tap(button);
    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    QCOMPARE(s.chosenCard().value_or(QStringLiteral("-")), taken ? card : chosen);
    QCOMPARE(loggedEvents(QStringLiteral("Tapped Plan")).size(), tappedPlan ? 1 : 0);
    QCOMPARE(chosenSpy.count(), taken ? 1 : 0);
    QCOMPARE(Animator::shared().isRunning(button, QStringLiteral("shake")), !taken);
    settle();
    QCOMPARE(alive.isNull(), taken);
    if (!taken)
        QCOMPARE(m_stage->top(), static_cast<Screen*>(choice));
    else
        QCOMPARE(m_stage->top(), m_root.data());
}

void TestPlansScreens::videoTapsWhileBusyStartNothing()
{
    auto* choice = new StartupBankController(m_stage->game(), Cards::Black::dark);
    choice->setRewardedVideos(&m_videos);
    m_root->present(choice, false);
    settle();
    auto* watch = UiTest::child<UIDefaultButton>(choice, "button_rewarded");

    // Loading: no video yet, the player is told so, nothing else starts.
    m_stage->tap(watch);
    QCOMPARE(m_videos.shows, 0);
    QCOMPARE(m_videos.loads, 1);
    Screen* alert = m_stage->top();
    QVERIFY(alert != choice);
    QCOMPARE(alert->objectName(), QStringLiteral("alert"));
    QCOMPARE(UiTest::child<Label>(alert, "alert_title")->text(), text("rewardedAd_notReady"));
    settle();
    m_stage->tap(UiTest::child<QWidget>(alert, "alert_button"));
    settle();

    m_videos.finishLoad();
    m_stage->tap(watch);
    m_stage->tap(watch); // while it plays
    QCOMPARE(m_videos.shows, 1);
    QCOMPARE(m_videos.loads, 1);

    // A video that cannot be shown says so and loads another.
    RewardedVideos::Shown shown = std::exchange(m_videos.shown, {});
    shown.failed(QStringLiteral("no fill"));
    QCOMPARE(m_videos.loads, 2);
    QCOMPARE(StorageManager::shared().rewardedAds(Cards::Tier::Black), qint64(75));
}

void TestPlansScreens::videoCallbacksAfterTheScreenIsGone()
{
    StorageManager& s = StorageManager::shared();
    s.setRewardedAds(Cards::Tier::Platinum, 1);
    auto* choice = new StartupBankController(m_stage->game(), Cards::Platinum::light);
    choice->setRewardedVideos(&m_videos);
    QPointer<StartupBankController> alive(choice);
    m_root->present(choice, false);
    settle();
    m_videos.finishLoad();
    m_stage->tap(UiTest::child<QWidget>(choice, "button_rewarded"));
    RewardedVideos::Shown shown = std::exchange(m_videos.shown, {});
    m_stage->tap(UiTest::child<QWidget>(choice, "button_back"));
    settle();
    QVERIFY(alive.isNull());

    // The video answers a screen that is gone: nothing is earned or stored.
    shown.reward(1);
    shown.closed();
    QVERIFY(!s.chosenCard());
    QCOMPARE(s.rewardedAds(Cards::Tier::Platinum), qint64(1));
    QVERIFY(loggedEvents(QStringLiteral("Purchased Card")).isEmpty());

    // Nor does a load that completes after its screen closed.
    auto* another = new StartupBankController(m_stage->game(), Cards::Platinum::light);
    another->setRewardedVideos(&m_videos);
    QPointer<StartupBankController> anotherAlive(another);
    m_root->present(another, false);
    settle();
    RewardedVideos::Loaded late = std::exchange(m_videos.pendingLoad, {});
    QVERIFY(late);
    m_stage->tap(UiTest::child<QWidget>(another, "button_back"));
    settle();
    QVERIFY(anotherAlive.isNull());
    late(QString());
    QCOMPARE(m_videos.shows, 1);
    QCOMPARE(m_stage->top(), m_root.data());
}

void TestPlansScreens::pageLinks_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opened"); // "-": nothing opened

    QTest::newRow("terms") << "https://brimvale.example/terms"
                           << "button_terms"
                           << "https://brimvale.example/terms";
    QTest::newRow("privacy unset") << "https://brimvale.example/terms"
                                   << "button_privacy"
                                   << "-";
    QTest::newRow("terms unset") << ""
                                 << "button_terms"
                                 << "-";
    QTest::newRow("plain http refused") << "http://brimvale.example/terms"
                                        << "button_terms"
                                        << "-";
    QTest::newRow("file refused") << "file:///etc/hosts"
                                  << "button_terms"
                                  << "-";
}

void TestPlansScreens::pageLinks()
{
    QFETCH(QString, terms);
    QFETCH(QString, button);
    QFETCH(QString, opened);

    auto* details = new BankCardDetailsController(m_stage->game());
    details->setCard(Cards::Gold::white);
    details->setPageAddresses(terms, QString());
    m_root->present(details, false);
    settle();
    auto* links = UiTest::child<PageLinksRow>(details, "view_links");
    QVERIFY(links);
    QList<QUrl> urls;
    links->setOpener([&urls](const QUrl& url) {
        urls << url;
        return true;
    });
    QSignalSpy unavailable(links, &PageLinksRow::pageUnavailable);
    m_stage->tap(UiTest::child<QWidget>(links, button.toLatin1().constData()));
    if (opened == QLatin1String("-")) {
        QVERIFY(urls.isEmpty());
        QCOMPARE(unavailable.count(), 1);
        // The control says why nothing opened.
        Screen* alert = m_stage->top();
        QCOMPARE(alert->objectName(), QStringLiteral("alert"));
        QCOMPARE(UiTest::child<Label>(alert, "alert_message")->text(), text("link_notSet"));
    } else {
        QCOMPARE(urls, QList<QUrl>{QUrl(opened)});
        QCOMPARE(unavailable.count(), 0);
        QCOMPARE(m_stage->top(), static_cast<Screen*>(details));
    }
}

QTEST_MAIN(TestPlansScreens)
#include "tst_plans_screens.moc"
