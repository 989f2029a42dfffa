/*
 * Drives the game screen, an OfficeController, inside a GameWindow built from a small inline story
 * and a table of keyed strings that point at its passages. The stage is opened in init and closed
 * in cleanup. Each test seeds StorageManager, opens the screen with openGame, then taps story
 * answers, the top bar or the office scene and advances the manual clock. The checks read back
 * what StorageManager holds, which screen tops the navigation, and what the labels, badges, scene
 * nodes and screenshots show. tapAnswer and scenePointInWindow work on m_game, so openGame must
 * run before either.
 */
#include "GameScreenParts.h"
#include "GameWindow.h"
#include "ShopParts.h"
#include "StoryViewParts.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "bank/BankAccountDetailsController.h"
#include "bank/BankAccountsController.h"
#include "bank/CreditCardCustomizationController.h"
#include "bank/UITopUpController.h"
#include "core/Game.h"
#include "core/HiringRules.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "core/Team.h"
#include "game/CityController.h"
#include "game/Human.h"
#include "game/Office.h"
#include "game/OfficeController.h"
#include "game/UIRatingView.h"
#include "hiring/TeamController.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "platform/ui/scene/LabelNode.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"
#include "shop/ShopController.h"
#include "story/DialogsView.h"
#include "story/RightCharacterView.h"
#include "widgets/CarouselView.h"
#include "widgets/DataView.h"
#include "widgets/TableView.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {

// The tests reach Start's answers by index: 0 Plain, 1 Costly, 2 Shop, 3 Brand, 4 Hire, 5 Office,
// 6 End. A negative money set is a cost the player must afford. Costly needs 5,000, Loft's 300
// takes 1,000 down to 700, and Hosting bought asks far more than the 40,000 its test holds.
const char* story = R"([
 {"name": "Start", "text": "Zav: Welcome.", "review": 1, "links": [
   {"name": "Plain", "link": "Rich"},
   {"name": "Costly", "link": "Costly"},
   {"name": "Shop", "shop": "engine+ pro", "link": ""},
   {"name": "Brand", "link": "Rich", "company": "CinePlus"},
   {"name": "Hire", "link": "Hiring", "hiring": true},
   {"name": "Office", "link": "Map"},
   {"name": "End", "ending": true}
 ]},
 {"name": "Rich", "text": "<<set $money= 250000>><<set $subscribers= 120000>>Money arrives.", "links": [
   {"name": "Back", "link": "Start"}]},
 {"name": "Costly", "text": "<<set $money= -5000>>Too dear.", "links": []},
 {"name": "Hiring", "text": "Hire someone.", "links": []},
 {"name": "Map", "text": "Pick an office.", "office": true, "links": []},
 {"name": "Loft", "text": "<<set $money= -300>>Moved in.", "links": [{"name": "On", "link": "Start"}]},
 {"name": "Engine bought", "text": "<<set $subscribers= 5>>A fine engine.", "links": [{"name": "On", "link": "Start"}]},
 {"name": "Hostings", "text": "Pick a host.", "links": [{"name": "Host", "shop": "hosting-parazon", "link": ""}]},
 {"name": "Hosting bought", "text": "<<set $money= -900000>>Setting it up costs a fortune.", "links": [
   {"name": "On", "link": "Start"}]}
])";

} // namespace

class TestGame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showsCurrentPassageOnFirstAppearance();
    void unknownPassageLeavesTheStoryHidden();
    void plainAnswerUpdatesBadgesAndStory();
    void answerIsAnnouncedByTheGame();
    void unaffordableAnswerPushesTopUp();
    void outOfRangeAndRepeatedTapsAreIgnored();
    void shopAnswerOpensShopAndPurchaseMovesStory();
    void followUpThatNeedsATopUpKeepsItOnScreen();
    void answerGoesThroughOnATakenCard();
    void openedScreensAreHandedTheGame_data();
    void openedScreensAreHandedTheGame();
    void brandAnswerShowsLogoThenStory();
    void hiringAnswerBringsUpHireButton();
    void officePassageAsksForTheCityMap();
    void hireButtonWhereverTheScreenComesUp_data();
    void hireButtonWhereverTheScreenComesUp();
    void rentSurvivesQuittingMidFlight();
    void ratingShownOnceAndStored();
    void swipeDownShowsOfficeAndHint();
    void swipeUpBeforeHintCancelsIt();
    void swipeHintBobsUntilHidden();
    void swipeHintEndsWithItsScreen();
    void officeSceneShowsStoredState_data();
    void officeSceneShowsStoredState();
    void hireButtonWaitsOnTheNextKindsDesk_data();
    void hireButtonWaitsOnTheNextKindsDesk();
    void officeTapsReachTheirHandlers();
    void endingStartsOver();
    void startOverAlertKeepsTheGameOnAKey_data();
    void startOverAlertKeepsTheGameOnAKey();
    void rendersGameScreen();
    void mentorStandsBelowTheTopBar();
    void officePeopleLookLikeTheirPortraits_data();
    void officePeopleLookLikeTheirPortraits();

private:
    OfficeController* openGame();
    void tapAnswer(int index);
    QPoint scenePointInWindow(const QPointF& scenePoint) const;

    // The stage is built once for the whole run; each test opens and closes it rather than
    // building a new one.
    std::unique_ptr<GameWindow> m_stage;
    // Set by each openGame and read by the helpers and checks. It is null until the first
    // openGame.
    OfficeController* m_game = nullptr;
    /// The office behind the game screen's story.
    Office* officeScene() const { return GameScreenParts::office(m_game); }
};

void TestGame::initTestCase()
{
    // The keyed strings send the game's fixed look-ups to this story: the start, the follow-ups of
    // the engine and hosting purchases, the default company name, the small office's passage and
    // the hiring shops' continuation.
    m_stage = std::make_unique<GameWindow>(
        story, QHash<QString, QString>{{QStringLiteral("beginning"), QStringLiteral("Start")},
                                       {QStringLiteral("purchased_engines_high_end_reference"), QStringLiteral("Engine bought")},
                                       {QStringLiteral("purchased_hostings_high_end_reference"), QStringLiteral("Hosting bought")},
                                       {QStringLiteral("woah"), QStringLiteral("Your start-up")},
                                       {QStringLiteral("office_nextLevel_small"), QStringLiteral("Loft")},
                                       {QStringLiteral("shop_developers_continue"), QStringLiteral("Hiring")},
                                       {QStringLiteral("shop_designers_continue"), QStringLiteral("Hiring")}});
}

void TestGame::init()
{
    m_stage->open();
}

void TestGame::cleanup()
{
    m_stage->close();
}

OfficeController* TestGame::openGame()
{
    m_game = new OfficeController(m_stage->game(), m_stage->navigator());
    m_stage->navigation()->push(m_game, false);
    // The screen is pushed without animation, then settled so that its first appearance has run
    // before any check.
    UiTest::settle();
    return m_game;
}

void TestGame::tapAnswer(int index)
{
    QWidget* row = StoryViewParts::answerRow(m_game, index);
    QVERIFY(row);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(row));
}

QPoint TestGame::scenePointInWindow(const QPointF& scenePoint) const
{
    // Converts a point in office-scene coordinates, where y grows upwards, to the window point a
    // real tap must hit.
    return GameScreenParts::scenePointIn(m_stage->window(), m_game, scenePoint);
}

void TestGame::showsCurrentPassageOnFirstAppearance()
{
    openGame();
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Start"));
    QCOMPARE(StoryViewParts::text(m_game)->text(), QStringLiteral("Zav: Welcome."));
    QVERIFY(officeScene());
    // While the story panel shows, the office ignores taps.
    QVERIFY(officeScene()->isDisabled);
    QCOMPARE(UiTest::child<Label>(m_game, "label_name")->text(), QStringLiteral("Your start-up"));
    // Nothing is rented yet, so there is no office to relocate from.
    QVERIFY(UiTest::child<ImageButton>(m_game, "button_relocate")->isHidden());
}

void TestGame::unknownPassageLeavesTheStoryHidden()
{
    // A story without passages: whatever the saved game names is unknown.
    const QList<Level> story = StorageManager::shared().levels();
    // The guard puts the passages back even when a check below fails and returns early, so later
    // tests still have the story.
    const auto restore = qScopeGuard([&story] { StorageManager::shared().levels() = story; });
    StorageManager::shared().levels().clear();
    openGame();
    // With no passage to show, the panel stays fully transparent and holds an empty passage.
    QCOMPARE(ui::alpha(StoryViewParts::panel(m_game)), 0.0);
    QVERIFY(StoryViewParts::panel(m_game)->passage().name.isEmpty());
}

void TestGame::plainAnswerUpdatesBadgesAndStory()
{
    openGame();
    tapAnswer(0);
    UiTest::settle();
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Rich"));
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$250K"));
    QCOMPARE(UiTest::child<DataView>(m_game, "view_subscribers")->text(), QStringLiteral("120K"));
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Rich"));
    QCOMPARE(ui::alpha(UiTest::child<View>(m_game, "view_zavOverlay")), 0.0); // Rich is not the mentor's
}

void TestGame::answerIsAnnouncedByTheGame()
{
    // A story answer is a step of the game like any other: whatever shows
    // the money or the story (covered or not) hears of it.
    openGame();
    QSignalSpy changed(&m_stage->game(), &Game::changed);
    tapAnswer(0);
    // One answer makes exactly one change of the game.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_stage->game().currentLevel(), QStringLiteral("Rich"));
}

void TestGame::unaffordableAnswerPushesTopUp()
{
    openGame();
    // The top-up screen comes up instead of the answer, and the story stays at Start.
    tapAnswer(1);
    UiTest::settle();
    auto* topUp = qobject_cast<UITopUpController*>(m_stage->navigation()->top());
    QVERIFY(topUp);
    QVERIFY(topUp->isInsufficientFunds);
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Start"));
    // Back on the game screen the same answer can be tapped again.
    m_stage->navigation()->pop(false);
    UiTest::settle();
    tapAnswer(1);
    UiTest::settle();
    QVERIFY(qobject_cast<UITopUpController*>(m_stage->navigation()->top()));
}

void TestGame::outOfRangeAndRepeatedTapsAreIgnored()
{
    openGame();
    // Indexes outside Start's seven answers, 99 and -1, change nothing.
    m_game->didTapLink(99);
    m_game->didTapLink(-1);
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Start"));
    // A second tap while the panel changes must not answer the next passage.
    QWidget* row = StoryViewParts::answerRow(m_game, 0);
    QVERIFY(row);
    const QPoint point = UiTest::centreOf(row);
    UiTest::tapAt(m_stage->window(), point);
    // The second tap lands 0.1 s later, in the middle of the transition. Had it counted, Rich's
    // only answer, Back, would have returned the story to Start.
    UiTest::advance(0.1);
    UiTest::tapAt(m_stage->window(), point);
    UiTest::settle();
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Rich"));
    // 250,000 is the amount a single visit to Rich sets.
    QCOMPARE(StorageManager::shared().money(), qint64(250000));
}

void TestGame::shopAnswerOpensShopAndPurchaseMovesStory()
{
    openGame();
    tapAnswer(2);
    UiTest::settle();
    auto* shop = qobject_cast<ShopController*>(m_stage->navigation()->top());
    QVERIFY(shop);
    QVERIFY(shop->openedByStory());
    // Index 1 is the shop tab that the engine answer asks for.
    QCOMPARE(shop->activeIndex(), 1);
    // The money is set after the shop opened, so the unchanged 40,000 afterwards shows that the
    // story's purchase cost nothing.
    StorageManager::shared().setMoney(40000);
    ShopParts::buy(*m_stage, shop, ShopCategories::product(ShopCategories::Engine::engine_pro));
    QCOMPARE(m_stage->navigation()->top(), m_game);
    QCOMPARE(StorageManager::shared().engine(), std::optional<QString>(QStringLiteral("engine+ pro")));
    QCOMPARE(StorageManager::shared().money(), qint64(40000)); // the story's purchases are free
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Engine bought"));
    // The 5 comes from Engine bought's own subscriber set.
    QCOMPARE(StorageManager::shared().subscribers(), qint64(5));
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Engine bought"));
}

void TestGame::followUpThatNeedsATopUpKeepsItOnScreen()
{
    StorageManager::shared().setCurrentLevel(QStringLiteral("Hostings"));
    StorageManager::shared().setMoney(40000);
    openGame();
    tapAnswer(0);
    UiTest::settle();
    auto* shop = qobject_cast<ShopController*>(m_stage->navigation()->top());
    QVERIFY(shop);
    // The only answer of Hostings opens the shop on tab 3.
    QCOMPARE(shop->activeIndex(), 3);
    ShopParts::buy(*m_stage, shop, ShopCategories::product(ShopCategories::Hosting::parazon));
    // The follow-up costs more than the player has: the story is on it, and
    // the top-up screen stays over the game screen until the player leaves it.
    QCOMPARE(StorageManager::shared().hosting(), std::optional<QString>(QStringLiteral("Parazon")));
    // The story moves on even though Hosting bought asks 900,000 against 40,000, and the money is
    // left as it was.
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Hosting bought"));
    QCOMPARE(StorageManager::shared().money(), qint64(40000));
    const QList<Screen*> screens = m_stage->navigation()->screens();
    // There are three screens: the game screen second, and the top-up screen last and on top.
    QCOMPARE(screens.size(), 3);
    QCOMPARE(screens.at(1), m_game);
    auto* topUp = qobject_cast<UITopUpController*>(screens.last());
    QVERIFY(topUp);
    QVERIFY(topUp->isInsufficientFunds);
    // Five seconds on the clock do not take the top-up screen away; only its back button does.
    UiTest::advance(5);
    QCOMPARE(m_stage->top(), topUp);
    m_stage->tap(UiTest::child<QWidget>(UiTest::child<QWidget>(topUp, "view_navBar"), "button_back"));
    UiTest::settle();
    QCOMPARE(m_stage->top(), m_game);
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Hosting bought"));
}

// The player short of money for an answer takes a card in the bank that
// the top-up screen opens; back on the game screen the same answer goes
// through on the card's credit limit, money first.
void TestGame::answerGoesThroughOnATakenCard()
{
    StorageManager::shared().setCurrentLevel(QStringLiteral("Start"));
    // This leaves the player 200 short of Costly's 5,000.
    StorageManager::shared().setMoney(4800); // "Costly" takes 5,000
    openGame();
    tapAnswer(1);
    UiTest::settle();
    auto* topUp = qobject_cast<UITopUpController*>(m_stage->top());
    QVERIFY(topUp);
    QVERIFY(topUp->isInsufficientFunds);
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Start"));

    // Row, accounts, the Gold account's details, its customisation.
    m_stage->tap(UiTest::child<QWidget>(topUp, "cell_notEnough"));
    UiTest::settle();
    auto* accounts = qobject_cast<BankAccountsController*>(m_stage->top());
    QVERIFY(accounts);
    auto* carousel = UiTest::child<CarouselView>(accounts, "collectionView");
    QVERIFY(carousel);
    const QPoint middle = carousel->mapTo(m_stage->window(), carousel->rect().center());
    // A 200-point drag from right to left across the carousel's centre pages it from the first
    // card to the second.
    UiTest::dragFrom(m_stage->window(), middle + QPoint(100, 0), middle - QPoint(100, 0));
    UiTest::settle();
    QCOMPARE(carousel->currentPage(), 1);
    const Card gold = accounts->cards().at(1);
    QCOMPARE(gold.tier(), Cards::Tier::Gold);
    m_stage->tap(carousel->cellForRowAt(1));
    UiTest::settle();
    auto* details = qobject_cast<BankAccountDetailsController*>(m_stage->top());
    QVERIFY(details);
    m_stage->tap(UiTest::child<QWidget>(details, "button_upgrade"));
    UiTest::settle();
    auto* customization = qobject_cast<CreditCardCustomizationController*>(m_stage->top());
    QVERIFY(customization);
    const Card taken = customization->shownCard();
    QCOMPARE(taken.tier(), Cards::Tier::Gold);
    m_stage->tap(UiTest::child<QWidget>(customization, "button_upgrade"));
    UiTest::settle();
    QCOMPARE(m_stage->top(), topUp);
    QCOMPARE(StorageManager::shared().chosenCard(), std::optional<QString>(taken.id()));
    // Taking the card charges its price from the money at once.
    const qint64 left = 4800 - taken.price();
    QCOMPARE(StorageManager::shared().money(), left);

    // Back in the game the same answer goes through: money first, then the
    // card's limit.
    m_stage->tap(UiTest::child<QWidget>(UiTest::child<QWidget>(topUp, "view_navBar"), "button_back"));
    UiTest::settle();
    QCOMPARE(m_stage->top(), m_game);
    // The rest of the test relies on the card bridging the gap: the money left plus the credit
    // limit covers 5,000.
    QVERIFY(left + taken.creditLimit() >= 5000);
    tapAnswer(1);
    UiTest::settle();
    QCOMPARE(m_stage->top(), m_game);
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Costly"));
    // Money is spent first and the limit after, so the money ends below zero by the part drawn on
    // credit, at left minus 5,000.
    QCOMPARE(StorageManager::shared().money(), left - 5000);
}

void TestGame::openedScreensAreHandedTheGame_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("insufficient");
    QTest::newRow("shop button") << "button_shop" << "ShopController" << false;
    QTest::newRow("office computer") << "computer" << "ShopController" << false;
    QTest::newRow("shop answer") << "answer" << "ShopController" << false;
    QTest::newRow("money badge") << "view_money" << "UITopUpController" << false;
    // Costly's 5,000 against the 1,000 set below makes this top-up screen the insufficient-funds
    // kind.
    QTest::newRow("unaffordable answer") << "costly" << "UITopUpController" << true;
}

// What the game screen opens reads the game it was handed: a step played
// on that game shows on the opened screen's own badge.
void TestGame::openedScreensAreHandedTheGame()
{
    QFETCH(QString, opener);
    QFETCH(QString, screen);
    QFETCH(bool, insufficient);
    StorageManager::shared().setMoney(1000);
    StorageManager::shared().setDeveloper(QStringLiteral("jackpage")); // a desk with a computer
    openGame();
    if (opener == u"answer") {
        tapAnswer(2);
    } else if (opener == u"costly") {
        tapAnswer(1);
    } else if (opener == u"computer") {
        // The story is hidden first so that the office takes the tap. The tap point is 30 scene
        // units right of the desk's position and 20 down, since scene y grows upwards.
        m_game->hideViews();
        UiTest::settle();
        UiTest::tapAt(m_stage->window(),
                      scenePointInWindow(officeScene()->developer_table->scenePosition() + QPointF(30, -20)));
    } else {
        m_stage->tap(UiTest::child<QWidget>(m_game, qPrintable(opener)));
    }
    UiTest::settle();
    Screen* top = m_stage->top();
    QVERIFY(top);
    QCOMPARE(QString::fromLatin1(top->metaObject()->className()), screen);
    if (auto* topUp = qobject_cast<UITopUpController*>(top))
        QCOMPARE(topUp->isInsufficientFunds, insufficient);
    // The badge is looked up in the opened screen's own navigation bar, not the game screen's.
    auto* badge = UiTest::child<DataView>(UiTest::child<QWidget>(top, "view_navBar"), "view_money");
    QVERIFY(badge);
    QCOMPARE(badge->value(), qint64(1000));
    StorageManager::shared().setMoney(2345);
    // changed is emitted by hand, so the new 2,345 can only reach the opened screen's badge
    // through the Game it shares with the game screen.
    Q_EMIT m_stage->game().changed();
    QCOMPARE(badge->value(), qint64(2345));
}

void TestGame::brandAnswerShowsLogoThenStory()
{
    openGame();
    tapAnswer(3);
    // The company is stored on the tap itself, before any animation runs.
    QCOMPARE(StorageManager::shared().company(), std::optional<QString>(QStringLiteral("CinePlus")));
    // On the manual clock the logo is still clear at 0.65 s. By 1.25 s the logo shows while the
    // panel stays hidden, and by 2.45 s the panel is back.
    UiTest::advance(0.65);
    QCOMPARE(officeScene()->logotype_cineplus->alpha(), 0.0);
    UiTest::advance(0.6);
    QVERIFY(officeScene()->logotype_cineplus->alpha() > 0);
    QCOMPARE(ui::alpha(StoryViewParts::panel(m_game)), 0.0);
    UiTest::advance(1.2);
    QVERIFY(ui::alpha(StoryViewParts::panel(m_game)) > 0);
    UiTest::settle();
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Rich"));
    // Only the chosen brand's logo appears; another brand's logo stays clear.
    QCOMPARE(officeScene()->logotype_filmflix->alpha(), 0.0);
}

void TestGame::hiringAnswerBringsUpHireButton()
{
    openGame();
    tapAnswer(4);
    // At 0.9 s the button has not begun to show. By 2.1 s it has, and the office is enabled.
    UiTest::advance(0.9);
    QCOMPARE(officeScene()->btn_hire->alpha(), 0.0);
    UiTest::advance(1.2);
    QVERIFY(officeScene()->btn_hire->alpha() > 0);
    QVERIFY(!officeScene()->isDisabled); // the office takes taps now
    // The hire button's tap opens the hiring screen on the developers, free.
    const QPointF hire = officeScene()->btn_hire->scenePosition();
    // handleTap takes scene coordinates directly. The tap point is 30 units up from the button's
    // position, since scene y grows upwards.
    officeScene()->handleTap(hire + QPointF(0, 30));
    auto* hiring = qobject_cast<TeamController*>(m_stage->navigation()->top());
    QVERIFY(hiring);
    QVERIFY(hiring->openedByStory());
    QCOMPARE(hiring->currentTeam(), Teams(Teams::developers));
}

void TestGame::officePassageAsksForTheCityMap()
{
    StorageManager::shared().setMoney(100);
    openGame();
    tapAnswer(5);
    UiTest::settle();
    // The map comes in its own navigation controller, presented over the game screen rather than
    // pushed onto the game's stack.
    auto* nav = qobject_cast<NavigationController*>(m_game->presentedScreen());
    QVERIFY(nav);
    auto* map = qobject_cast<CityController*>(nav->top());
    QVERIFY(map);
    QVERIFY(map->openedByStory());
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Map"));
    // The 100 is untouched after the map opens, so reaching the map costs nothing.
    QCOMPARE(StorageManager::shared().money(), qint64(100));
}

void TestGame::hireButtonWhereverTheScreenComesUp_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("opened at a hiring passage") << false;
    QTest::newRow("a replacement while it shows") << true;
}

void TestGame::hireButtonWhereverTheScreenComesUp()
{
    QFETCH(bool, replace);
    // Home then Play, or a relaunch: the screen is made anew at the passage.
    StorageManager::shared().setCurrentLevel(QStringLiteral("Hiring"));
    if (replace)
        StorageManager::shared().setDeveloper(QStringLiteral("jackpage")); // the designers are next
    openGame();
    // 2.5 s covers the button's fade-in; an alpha above 0.99 means the button is fully shown.
    UiTest::advance(2.5);
    QVERIFY2(officeScene()->btn_hire->alpha() > 0.99, "the passage's only way on is missing");
    if (replace) {
        StorageManager::shared().setDeveloper(QStringLiteral("jensenchen"));
        // Replacing a developer while the screen shows must not take the hire button away.
        m_game->onDidHireReplacement(Teams::developers, 2, QStringLiteral("jensenchen"));
        UiTest::advance(2.5);
        QVERIFY2(officeScene()->btn_hire->alpha() > 0.99, "the replacement took the hire button away");
    }
    // And it works: the hiring screen opens on the kind the passage asks for.
    officeScene()->isDisabled = false; // as after swiping the story away
    officeScene()->handleTap(officeScene()->btn_hire->scenePosition() + QPointF(0, 30));
    auto* hiring = qobject_cast<TeamController*>(m_stage->navigation()->top());
    QVERIFY(hiring);
    // With a developer already hired, the passage asks for designers next.
    QCOMPARE(hiring->currentTeam(), replace ? Teams(Teams::designers) : Teams(Teams::developers));
}

void TestGame::rentSurvivesQuittingMidFlight()
{
    StorageManager& state = StorageManager::shared();
    state.setMoney(1000);
    openGame();
    tapAnswer(5);
    UiTest::settle();
    auto* nav = qobject_cast<NavigationController*>(m_game->presentedScreen());
    QVERIFY(nav);
    auto* map = qobject_cast<CityController*>(nav->top());
    QVERIFY(map);
    // Renting the small office sends the camera towards the building, and the window closes while
    // the camera is still on its way.
    map->rent(OfficeType::small);
    UiTest::advance(0.6); // the camera is on its way to the building
    QVERIFY(!map->isHidden());

    // The window closes: whatever the game was animating is gone.
    m_stage->close();
    // The checks below are made against the reopened store, after the window and its animations
    // are gone.
    KeyValueStore::shared().reopen();
    QCOMPARE(state.office(), std::optional<QString>(QStringLiteral("small")));
    QCOMPARE(state.currentLevel(), QStringLiteral("Loft"));
    QCOMPARE(state.money(), qint64(1000 - 300)); // the story's rent is free; the loft's passage costs 300

    // Started again, the game is at the loft's passage, in the loft.
    m_stage->reopen();
    openGame();
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Loft"));
    QVERIFY(!UiTest::child<ImageButton>(m_game, "button_relocate")->isHidden());
    // The clock shows only in the small office.
    QVERIFY(!officeScene()->office_small_clock->isHidden());
}

void TestGame::ratingShownOnceAndStored()
{
    openGame();
    QVERIFY(UiTest::child<UIRatingView>(m_game, "view_rating")->isHidden());
    // Start carries a review mark, so its first answer brings up the rating view and records at
    // once that it was seen.
    tapAnswer(0);
    QVERIFY(!UiTest::child<UIRatingView>(m_game, "view_rating")->isHidden());
    QVERIFY(StorageManager::shared().haveSeenReview());
    UiTest::settle();
    // Four stars: filled up to four, gone after 2.3 s.
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(UiTest::child<QAbstractButton>(UiTest::child<UIRatingView>(m_game, "view_rating"), "star_4")));
    // 2.4 s runs just past the 2.3 s that the view stays up.
    UiTest::advance(2.4);
    QVERIFY(UiTest::child<UIRatingView>(m_game, "view_rating")->isHidden());
    // Back at Start with the views shown again, the same passage must not bring the rating back,
    // because it has already been seen.
    StorageManager::shared().setCurrentLevel(QStringLiteral("Start"));
    m_game->showViews();
    UiTest::settle();
    tapAnswer(0);
    QVERIFY(UiTest::child<UIRatingView>(m_game, "view_rating")->isHidden());
}

void TestGame::swipeDownShowsOfficeAndHint()
{
    openGame();
    // x = 195 is the middle of the 390-point-wide window. A 200-point drag down hides the story
    // and lets the office take taps.
    UiTest::dragFrom(m_stage->window(), QPoint(195, 300), QPoint(195, 500));
    UiTest::advance(0.5);
    QVERIFY(!officeScene()->isDisabled);
    QCOMPARE(ui::alpha(StoryViewParts::panel(m_game)), 0.0);
    // By 3.5 s after the swipe the hint is fully shown.
    UiTest::advance(3.0);
    QVERIFY(ui::alpha(UiTest::child<QWidget>(m_game, "stackView_swipe")) > 0.9);
    // A 200-point drag up brings the story back, hides the hint and disables the office again.
    UiTest::dragFrom(m_stage->window(), QPoint(195, 600), QPoint(195, 400));
    UiTest::advance(1.0);
    QCOMPARE(ui::alpha(UiTest::child<QWidget>(m_game, "stackView_swipe")), 0.0);
    QVERIFY(officeScene()->isDisabled);
    QCOMPARE(ui::alpha(StoryViewParts::panel(m_game)), 1.0);
}

void TestGame::swipeUpBeforeHintCancelsIt()
{
    openGame();
    UiTest::dragFrom(m_stage->window(), QPoint(195, 300), QPoint(195, 500));
    UiTest::advance(1.0);
    UiTest::dragFrom(m_stage->window(), QPoint(195, 300), QPoint(195, 500));
    UiTest::advance(1.0);
    // The swipes go down at 0 s and 1 s, then up at 2 s. The story returns before the hint is due,
    // and the four seconds after show that the hint never appears.
    UiTest::dragFrom(m_stage->window(), QPoint(195, 600), QPoint(195, 400));
    UiTest::advance(4.0);
    QCOMPARE(ui::alpha(UiTest::child<QWidget>(m_game, "stackView_swipe")), 0.0);
}

void TestGame::swipeHintBobsUntilHidden()
{
    openGame();
    QWidget* hint = UiTest::child<QWidget>(m_game, "stackView_swipe");
    m_game->showSwipeHint();
    // Up in 1.5 s, down in 1.5 s, again and again.
    const qreal heights[] = {-10, 0, -10, 0, -10, 0};
    for (const qreal height : heights) {
        UiTest::advance(1.5);
        QVERIFY2(std::abs(ui::transform(hint).dy() - height) < 0.1,
                 qPrintable(QString::number(ui::transform(hint).dy())));
    }
    UiTest::advance(0.7); // part way up
    // 0.7 s into an upward leg, the hint is clearly off its rest position.
    QVERIFY(ui::transform(hint).dy() < -1);

    m_game->hideSwipeHint();
    UiTest::advance(0.5); // the fade ends and the hint settles back
    QCOMPARE(ui::alpha(hint), 0.0);
    // After hiding, the transform is back to identity and no transform animation is left. The
    // three seconds after show that the bob does not start again.
    QCOMPARE(ui::transform(hint), QTransform());
    QVERIFY(!Animator::shared().isRunning(hint, QStringLiteral("transform")));
    UiTest::advance(3.0);
    QCOMPARE(ui::transform(hint), QTransform());
}

void TestGame::swipeHintEndsWithItsScreen()
{
    openGame();
    m_game->showSwipeHint();
    UiTest::advance(2.0); // in the middle of a bob
    QVERIFY(Animator::shared().isRunning(UiTest::child<QWidget>(m_game, "stackView_swipe"), QStringLiteral("transform")));

    m_stage->close(false); // the window goes; the clock is not run to its end
    // The single frame's advance lets the animator act on what went with the window.
    UiTest::advance(Animator::frameSeconds);
    // Nothing of the screen is left to run: the bob went with its hint (and,
    // as a leak checker sees, nothing of the bob stays allocated).
    QVERIFY(!Animator::shared().hasPending());
}

void TestGame::officeSceneShowsStoredState_data()
{
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("wall");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("computerImage");
    // An unknown office falls back to the garage wall. An unknown computer grade leaves the
    // computers hidden, just as having no computer does.
    QTest::newRow("nothing rented") << "" << "images_office_garage_wallTop" << "" << "";
    QTest::newRow("loft") << "small" << "images_wallTop" << "medium" << "images_computers_medium";
    QTest::newRow("tower") << "large" << "images_office_expensive_wallTop" << "cheap" << "images_computers_cheap";
    QTest::newRow("unknown office") << "castle" << "images_office_garage_wallTop" << "gold" << "";
}

void TestGame::officeSceneShowsStoredState()
{
    QFETCH(QString, office);
    QFETCH(QString, wall);
    QFETCH(QString, computer);
    QFETCH(QString, computerImage);
    StorageManager& s = StorageManager::shared();
    if (!office.isEmpty())
        s.setOffice(office);
    if (!computer.isEmpty())
        s.setComputer(computer);
    // A developer and a designer are hired but no marketer, so the marketer's desk stays hidden
    // and the hire button stands in its place.
    s.setDeveloper(QStringLiteral("ryanpeters"));
    s.setDesigner(QStringLiteral("sandylester"));
    s.setCompany(QStringLiteral("MovieTV"));
    openGame();
    Office* scene = officeScene();
    QCOMPARE(scene->wall_top->texture(), wall);
    QVERIFY(!scene->developer_table->isHidden());
    QVERIFY(!scene->designer_table->isHidden());
    QVERIFY(scene->marketer_table->isHidden());
    QVERIFY(scene->view_marketer_name->isHidden());
    QCOMPARE(scene->developer_name->text(), Strings::localized(QStringLiteral("ryanpeters")));
    QCOMPARE(scene->btn_hire->position(), scene->marketer_table->position());
    QVERIFY(scene->logotype_movietv->alpha() > 0);
    for (SpriteNode* node : scene->computerNodes()) {
        QCOMPARE(node->isHidden(), computerImage.isEmpty());
        if (!computerImage.isEmpty())
            QCOMPARE(node->texture(), computerImage);
    }
    const bool small = office == QLatin1String("small");
    QCOMPARE(scene->office_small_clock->isHidden(), !small);
    // The garage pump shows for any office other than the small and large ones, the unknown office
    // included.
    QCOMPARE(scene->office_garage_pump->isHidden(), office == QLatin1String("small") || office == QLatin1String("large"));
    // The relocate button follows the stored office, so it shows for the unknown office even
    // though the scene looks like the garage.
    QCOMPARE(UiTest::child<ImageButton>(m_game, "button_relocate")->isHidden(), office.isEmpty());
    QCOMPARE(UiTest::child<Label>(m_game, "label_name")->text(), QStringLiteral("MovieTV"));
}

void TestGame::hireButtonWaitsOnTheNextKindsDesk_data()
{
    QTest::addColumn<QStringList>("hired"); // the keys someone is hired under
    QTest::addColumn<QString>("desk");
    // The button goes to the desk of the kind after the highest one hired, in the order developer,
    // designer, marketer, admin. It does not go to the first empty desk: a designer alone puts it
    // at the marketer's desk.
    QTest::newRow("nobody yet") << QStringList{} << "developer";
    QTest::newRow("a developer") << QStringList{"developer"} << "designer";
    QTest::newRow("a designer alone") << QStringList{"designer"} << "marketer";
    QTest::newRow("developer and designer") << QStringList{"developer", "designer"} << "marketer";
    QTest::newRow("a marketer alone") << QStringList{"marketer"} << "admin";
    QTest::newRow("all but the admin") << QStringList{"developer", "designer", "marketer"} << "admin";
}

void TestGame::hireButtonWaitsOnTheNextKindsDesk()
{
    QFETCH(QStringList, hired);
    QFETCH(QString, desk);
    const QHash<QString, QString> people = {{QStringLiteral("developer"), QStringLiteral("jackpage")},
                                            {QStringLiteral("designer"), QStringLiteral("chuckallen")},
                                            {QStringLiteral("marketer"), QStringLiteral("bazglass")}};
    // Each hired key is stored as a plain text value under its own name.
    for (const QString& key : hired)
        StorageManager::shared().setText(key, people.value(key));
    openGame();
    Office* scene = officeScene();
    QVERIFY(scene && scene->btn_hire);
    // The desk is found by its node name, which each data row gives as the kind.
    auto* table = qobject_cast<SpriteNode*>(scene->childNode(desk));
    QVERIFY(table);
    QCOMPARE(scene->btn_hire->position(), table->position());
}

void TestGame::officeTapsReachTheirHandlers()
{
    StorageManager::shared().setDeveloper(QStringLiteral("jackpage"));
    openGame();
    // While the story is shown the office ignores taps.
    officeScene()->handleTap(officeScene()->developer_table->scenePosition());
    QCOMPARE(m_stage->navigation()->top(), m_game);
    m_game->hideViews();
    UiTest::settle();
    UiTest::tapAt(m_stage->window(),
                  scenePointInWindow(officeScene()->developer_table->scenePosition() + QPointF(30, -20)));
    UiTest::settle();
    auto* shop = qobject_cast<ShopController*>(m_stage->navigation()->top());
    QVERIFY2(shop, "a tap on a desk opens the computer shop");
    QVERIFY(!shop->openedByStory());
    // A desk tap opens the shop on its first tab, and not as the story's shop.
    QCOMPARE(shop->activeIndex(), 0);
}

void TestGame::endingStartsOver()
{
    StorageManager& s = StorageManager::shared();
    // Purchased money is set before the screen opens, so the test can show that the ending keeps
    // it.
    s.setPurchasedMoney(77);
    s.setOffice(QStringLiteral("large"));
    openGame();
    s.setMoney(500);
    tapAnswer(6);
    UiTest::settle();
    QCOMPARE(s.currentLevel(), QStringLiteral("Start"));
    // The ending wipes the money to 0 and clears the office, but the purchased money survives.
    QCOMPARE(s.money(), qint64(0));
    QCOMPARE(s.purchasedMoney(), qint64(77));
    QVERIFY(!s.office());
    QVERIFY(UiTest::child<ImageButton>(m_game, "button_relocate")->isHidden());
    QCOMPARE(officeScene()->wall_top->texture(), QStringLiteral("images_office_garage_wallTop"));
    // With money at 0 the badge reads $77, so the badge counts the purchased money too.
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$77"));
}

void TestGame::startOverAlertKeepsTheGameOnAKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The keypad's Enter carries KeypadModifier, as real keypad presses do in Qt.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

void TestGame::startOverAlertKeepsTheGameOnAKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    StorageManager& s = StorageManager::shared();
    s.setCurrentLevel(QStringLiteral("Rich"));
    s.setMoney(54700);
    s.setPurchasedMoney(300);
    s.setOffice(QStringLiteral("small"));
    s.setDeveloper(QStringLiteral("jackpage"));
    openGame();
    m_stage->tap(UiTest::child<ImageButton>(m_game, "button_restart"));
    UiTest::settle();
    Screen* alert = m_stage->top();
    QCOMPARE(alert->objectName(), QStringLiteral("alert"));

    // As the keyboard's key arrives: through the window system.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The key is sent to the QWindow so that it goes through the window system's delivery to the
    // focused widget, as a real press would, rather than straight to the alert.
    QCoreApplication::sendEvent(m_stage->window()->windowHandle(), &press);
    UiTest::settle();
    // Every key row dismisses the alert with nothing reset: the level, money, purchased money,
    // office and developer are all as set.
    QCOMPARE(m_stage->top(), m_game);
    QCOMPARE(s.currentLevel(), QStringLiteral("Rich"));
    QCOMPARE(s.money(), qint64(54700));
    QCOMPARE(s.purchasedMoney(), qint64(300));
    QCOMPARE(s.office(), std::optional<QString>(QStringLiteral("small")));
    QCOMPARE(s.developer(), std::optional<QString>(QStringLiteral("jackpage")));
}

void TestGame::rendersGameScreen()
{
    StorageManager& s = StorageManager::shared();
    s.setOffice(QStringLiteral("small"));
    s.setComputer(QStringLiteral("expensive"));
    s.setDeveloper(QStringLiteral("jackpage"));
    s.setDesigner(QStringLiteral("sallyellison"));
    s.setMarketer(QStringLiteral("bazglass"));
    s.setCompany(QStringLiteral("FilmFlix"));
    s.setMoney(154000);
    s.setSubscribers(4200);
    openGame();
    const QImage screen(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("game-screen")));
    // The screenshot is in device pixels: the logical size times the device pixel ratio.
    QCOMPARE(screen.size(), m_stage->window()->size() * m_stage->window()->devicePixelRatio());
    QCOMPARE(UiTest::child<Label>(m_game, "label_name")->text(), QStringLiteral("FilmFlix"));
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$154K"));
    // 4,200 subscribers show in full with grouping, unlike the 154,000 money that is shortened to
    // $154K.
    QCOMPARE(UiTest::child<DataView>(m_game, "view_subscribers")->text(), QStringLiteral("4,200"));
    QCOMPARE(StoryViewParts::text(m_game)->text(), QStringLiteral("Zav: Welcome."));
    // A point of the panel left of an answer's button: the panel's dark
    // over the office, then the office's light floor once the story is
    // swiped away.
    const QWidget* answer = StoryViewParts::answerRow(m_game, 4);
    QVERIFY(answer);
    // The point is 10 points in from the answer row's left edge at half its height, scaled to
    // device pixels so that it indexes the screenshot.
    const QPoint beside = answer->mapTo(m_stage->window(), QPoint(10, answer->height() / 2)) *
                          m_stage->window()->devicePixelRatio();
    const auto lightness = [](const QImage& image, const QPoint& at) {
        return image.pixelColor(at).lightness();
    };
    // A lightness below 60 of 255 is the dark panel. Above 180 once hideViews has run, the same
    // point is the office floor.
    QVERIFY2(lightness(screen, beside) < 60, qPrintable(screen.pixelColor(beside).name()));

    m_game->hideViews();
    UiTest::settle();
    const QImage office(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("game-office")));
    QVERIFY2(lightness(office, beside) > 180, qPrintable(office.pixelColor(beside).name()));
    Office* scene = officeScene();
    QCOMPARE(scene->wall_top->texture(), QStringLiteral("images_wallTop"));
    QCOMPARE(scene->logotype_filmflix->alpha(), 1.0);
    for (SpriteNode* computer : scene->computerNodes())
        QCOMPARE(computer->texture(), QStringLiteral("images_computers_expensive"));
    for (SpriteNode* badge :
         {scene->view_developer_name, scene->view_designer_name, scene->view_marketer_name})
        QCOMPARE(badge->alpha(), 1.0);
    // The designer's body texture follows the hired member.
    QCOMPARE(scene->designer_human->body->texture(), QStringLiteral("images_female_body"));
}

void TestGame::mentorStandsBelowTheTopBar()
{
    openGame(); // the first passage is the mentor's
    // The pixel and position checks below are made in this 390 x 844 window.
    QCOMPARE(m_stage->window()->size(), QSize(390, 844));
    auto* mentor = UiTest::child<RightCharacterView>(m_game, "view_right");
    QVERIFY(mentor);
    QVERIFY(mentor->isCharacterShown());

    // The bar: the buttons, the company's name and status, the two badges,
    // all stacked in front of the story view.
    const QList<QWidget*> bar = {UiTest::child<ImageButton>(m_game, "button_home"),    UiTest::child<ImageButton>(m_game, "button_relocate"), UiTest::child<ImageButton>(m_game, "button_shop"),
                                 UiTest::child<ImageButton>(m_game, "button_restart"), UiTest::child<Label>(m_game, "label_name"),      UiTest::child<Label>(m_game, "label_status"),
                                 UiTest::child<DataView>(m_game, "view_money"),     UiTest::child<DataView>(m_game, "view_subscribers")};
    // A widget's children list is its stacking order, with later siblings painted over earlier
    // ones. Each bar item must therefore come after the story view.
    const QObjectList& stacking = m_game->children();
    const qsizetype story = stacking.indexOf(static_cast<QObject*>(UiTest::child<DialogsView>(m_game, "view_dialogs")));
    int barBottom = 0;
    for (QWidget* item : bar) {
        QVERIFY2(stacking.indexOf(static_cast<QObject*>(item)) > story, qPrintable(item->objectName()));
        // barBottom ends as the lowest bottom edge of any bar item, in the game screen's
        // coordinates.
        barBottom = std::max(barBottom, item->mapTo(m_game, QPoint(0, item->height())).y());
    }
    // Above 100 points, the bar is really there; had barBottom stayed 0, the no-pixels-above check
    // would pass for nothing.
    QVERIFY(barBottom > 100);

    // The figure draws nothing where the bar is, and is drawn below it.
    QImage figure(mentor->size(), QImage::Format_ARGB32_Premultiplied);
    figure.fill(Qt::transparent);
    // Rendered alone into a transparent image, only the figure's own pixels carry any alpha.
    mentor->render(&figure, QPoint(), QRegion(), QWidget::DrawChildren);
    const int top = mentor->mapTo(m_game, QPoint()).y();
    int drawnAbove = 0, drawnBelow = 0;
    for (int y = 0; y < figure.height(); ++y) {
        for (int x = 0; x < figure.width(); ++x) {
            // Each painted pixel is counted by whether its row, moved into the game screen's
            // coordinates, lies above the bar's bottom.
            if (qAlpha(figure.pixel(x, y)) > 0)
                ++(top + y < barBottom ? drawnAbove : drawnBelow);
        }
    }
    QCOMPARE(drawnAbove, 0);
    // More than 5,000 painted pixels below the bar show that the figure is drawn at all.
    QVERIFY2(drawnBelow > 5000, "the mentor is drawn at all");
    UiTest::saveScreenshot(m_stage->window(), QStringLiteral("game-mentor-below-bar"));
}

void TestGame::officePeopleLookLikeTheirPortraits_data()
{
    // A point of the same feature (hair, headwear, skin) in the résumé
    // portrait (160 x 160, face centre at (80, 67), 1.08 units a point) and
    // in the desk head (40 x 46, face centre at (20, 25)).
    QTest::addColumn<QString>("member");
    QTest::addColumn<QPointF>("inPortrait");
    QTest::addColumn<QPointF>("inHead");
    QTest::newRow("Jack's brown hair") << QStringLiteral("jackpage") << QPointF(67, 39) << QPointF(12, 12);
    QTest::newRow("Sally's auburn hair")
        << QStringLiteral("sallyellison") << QPointF(65, 43) << QPointF(11, 12);
    QTest::newRow("Ryan's orange beanie")
        << QStringLiteral("ryanpeters") << QPointF(69, 35) << QPointF(12, 10);
    QTest::newRow("Chuck's beret") << QStringLiteral("chuckallen") << QPointF(75, 37) << QPointF(15, 9);
    QTest::newRow("Sandy's dark skin") << QStringLiteral("sandylester") << QPointF(57, 76) << QPointF(10, 24);
    QTest::newRow("Sally's light skin")
        << QStringLiteral("sallyellison") << QPointF(57, 76) << QPointF(10, 24);
}

void TestGame::officePeopleLookLikeTheirPortraits()
{
    QFETCH(QString, member);
    QFETCH(QPointF, inPortrait);
    QFETCH(QPointF, inHead);
    const auto hired = Team::fromRawValue(member);
    QVERIFY(hired);
    const auto resume = HiringRules::resumeOf(*hired);
    QVERIFY(resume);
    StorageManager& s = StorageManager::shared();
    // A designer's résumé puts the member at the designer's desk; every other type goes to the
    // developer's desk.
    const bool designer = resume->type == QStringLiteral("Designers");
    if (designer)
        s.setDesigner(member);
    else
        s.setDeveloper(member);
    openGame();
    m_game->hideViews();
    UiTest::settle();
    const Human* person = designer ? officeScene()->designer_human : officeScene()->developer_human;
    QVERIFY(person && person->head && person->isVisible());

    // The portrait is drawn at the 160 x 160 size in which the data rows' points are measured.
    const QImage portrait = Images::pixmap(resume->picture, QSize(160, 160)).toImage();
    QVERIFY(!portrait.isNull());
    const QColor expected = portrait.pixelColor(inPortrait.toPoint());

    // The head's centre is its position; scene y grows upwards.
    const QSizeF head = person->head->size();
    // The offset is taken from the head's centre: x shifts by inHead.x minus half the width, and y
    // is flipped because scene y grows upwards. The first row's (12, 12) in a 40 x 46 head gives
    // (-8, 11).
    const QPointF offset(inHead.x() - head.width() / 2, head.height() / 2 - inHead.y());
    const QPoint at = scenePointInWindow(person->head->scenePosition() + offset);
    UiTest::saveScreenshot(m_stage->window(), QStringLiteral("game-office-") + member);
    const QImage screen = m_stage->window()->grab().toImage();
    QVERIFY(!screen.isNull());
    // The grab is in device pixels, so the window point is scaled by its ratio.
    const QColor shown = screen.pixelColor(at * screen.devicePixelRatio());
    // The distance is the sum of the absolute red, green and blue differences, out of at most 765,
    // and must be 6 or less.
    const int distance = std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) +
                         std::abs(shown.blue() - expected.blue());
    QVERIFY2(distance <= 6, qPrintable(QStringLiteral("%1 at the desk is %2, in the portrait %3")
                                           .arg(QString::fromLatin1(QTest::currentDataTag()), shown.name(),
                                                expected.name())));
}

QTEST_MAIN(TestGame)
#include "tst_game.moc"
