/*
 * Drives the city map, where the player picks a building and rents an office, through Qt Test
 * against a GameWindow stage built once from an inline story. The map is reached two ways: a story
 * passage marked as an office opens it, renting is free and the story moves to a follow-up
 * passage; or the game screen's relocate button opens it, renting is charged and the story stays
 * put. Each test seeds the shared StorageManager, pushes a fresh OfficeController with openGame,
 * and finds the CityController inside the navigation controller the game screen presents. It then
 * steers the map by taps, direct controller calls or gesture calls, and advances the animator to
 * check money, office, story position, camera and card layout.
 */
#include "GameWindow.h"
#include "StoryViewParts.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "widgets/DataView.h"
#include "bank/UITopUpController.h"
#include "game/City.h"
#include "game/CityController.h"
#include "game/OfficeController.h"
#include "game/OfficeOfferView.h"
#include "game/RentButton.h"
#include "platform/Strings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/scene/CameraNode.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"
#include "core/Game.h"
#include "core/StorageManager.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Passages flagged "office": true (Map and Tower) open the map; Garage and Loft change variables
// through their set macros, which the follow-up tests read back as money and subscribers.
const char* story = R"([
 {"name": "Start", "text": "Zav: Find a place.", "links": [{"name": "Map", "link": "Map"}]},
 {"name": "Map", "text": "Zav: Pick a building.", "office": true, "links": [{"name": "Again", "link": "Map"}]},
 {"name": "Garage", "text": "<<set $money= -100>>The garage.", "links": []},
 {"name": "Loft", "text": "<<set $subscribers= 10>>The loft.", "links": []},
 {"name": "Tower", "text": "A tower map again.", "office": true, "links": []}
])";

} // namespace

// Qt Test runs each private slot as a case, with init before and cleanup after each one.
class TestCity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void rentFromTheStoryIsFreeAndMovesTheStory();
    void relocationIsCharged_data();
    void relocationIsCharged();
    void shortRelocationOpensTopUp();
    void rentIsTakenOnce();
    void unaffordableFollowUpShowsItsPassage();
    void followUpMapWaitsForTheFirst();
    void rentedOfficeCannotBeRentedAgain();
    void offerCardDrag_data();
    void offerCardDrag();
    void backClosesWithoutRenting();
    void panningStaysNearTheCity();
    void flightIgnoresTapsUntilItLands_data();
    void flightIgnoresTapsUntilItLands();
    void rendersTheMap();
    void relocationMapIsDrawnWhole_data();
    void relocationMapIsDrawnWhole();

private:
    OfficeController* openGame();
    /// The game screen at the start, where the player taps the answer that
    /// leads to the map passage: the story opens the map.
    CityController* openMapFromTheStory();
    CityController* openedMap() const;
    void chooseMarker(CityController* map, OfficeType type);

    // Built once in initTestCase and reused by every case; only opened and closed around each
    // case.
    std::unique_ptr<GameWindow> m_stage;
    // Set by openGame and left pointing at the most recently pushed game screen.
    OfficeController* m_game = nullptr;
};

void TestCity::initTestCase()
{
    // Besides the story, the stage gets a table naming passages: "beginning" is the opening
    // passage, and each office_nextLevel key names where a story-opened map sends the story after
    // renting that type (garage to Garage, small to Loft, large to Tower).
    m_stage = std::make_unique<GameWindow>(
        story, QHash<QString, QString>{{QStringLiteral("beginning"), QStringLiteral("Start")},
                                       {QStringLiteral("office_nextLevel_garage"), QStringLiteral("Garage")},
                                       {QStringLiteral("office_nextLevel_small"), QStringLiteral("Loft")},
                                       {QStringLiteral("office_nextLevel_large"), QStringLiteral("Tower")}});
}

void TestCity::init()
{
    m_stage->open();
}

void TestCity::cleanup()
{
    m_stage->close();
}

OfficeController* TestCity::openGame()
{
    // A new controller each call, built over the stage's game and navigator and pushed so it
    // becomes the visible screen.
    m_game = new OfficeController(m_stage->game(), m_stage->navigator());
    m_stage->push(m_game);
    return m_game;
}

CityController* TestCity::openMapFromTheStory()
{
    // Starting at Start makes answer row 0 the "Map" link, whose passage is an office passage, so
    // tapping it presents the map; a missing row returns null so the caller's QVERIFY fails
    // instead of dereferencing.
    StorageManager::shared().setCurrentLevel(QStringLiteral("Start"));
    openGame();
    QWidget* answer = StoryViewParts::answerRow(m_game, 0);
    if (!answer)
        return nullptr;
    m_stage->tap(answer);
    // Lets the presentation animation finish before the presented screen is looked up.
    UiTest::settle();
    return openedMap();
}

CityController* TestCity::openedMap() const
{
    // The map is presented inside its own NavigationController, with the city controller on top;
    // null when nothing is presented or the types differ.
    auto* nav = qobject_cast<NavigationController*>(m_game->presentedScreen());
    return nav ? qobject_cast<CityController*>(nav->top()) : nullptr;
}

void TestCity::chooseMarker(CityController* map, OfficeType type)
{
    // The touch lands 20 points below the marker's scene position, the same offset the flight test
    // uses when it turns a marker into a window point.
    map->scene()->touchesBegan(map->scene()->marker(type)->scenePosition() + QPointF(0, 20));
    UiTest::settle();
}

// Story-opened map: no back button, subscribers badge shown; choosing a marker brings up that
// type's card and disables the scene, and the rent tap stores the office while the money stays at
// 1000.
void TestCity::rentFromTheStoryIsFreeAndMovesTheStory()
{
    StorageManager::shared().setMoney(1000);
    CityController* map = openMapFromTheStory();
    QVERIFY(map);
    QVERIFY(UiTest::child<ImageButton>(map, "button_back")->isHidden());
    QVERIFY(!UiTest::child<DataView>(map, "view_subscribers")->isHidden());
    chooseMarker(map, OfficeType::small);
    QCOMPARE(UiTest::child<OfficeOfferView>(map, "view_office")->type, OfficeType(OfficeType::small));
    QVERIFY(map->scene()->isDisabled);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(UiTest::child<RentButton>(UiTest::child<OfficeOfferView>(map, "view_office"), "button_rent")));
    // Stored at the tap, with nothing taken.
    QCOMPARE(StorageManager::shared().office(), std::optional<QString>(QStringLiteral("small")));
    QCOMPARE(StorageManager::shared().money(), qint64(1000));
    UiTest::settle();
    QVERIFY(!m_game->presentedScreen());
    // After dismissal the story is on Loft, the small office's follow-up, whose set macro gives 10
    // subscribers.
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Loft"));
    QCOMPARE(StorageManager::shared().subscribers(), qint64(10));
    QVERIFY(!UiTest::child<ImageButton>(m_game, "button_relocate")->isHidden());
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Loft"));
}

// Prices follow from the rows: garage costs 5000 (3000 money, then 2000 of the 4000 purchased),
// small 15000 (20000 to 5000), large 30000, where 10000 money and a chosen card leave money at
// -20000 and purchased untouched.
void TestCity::relocationIsCharged_data()
{
    QTest::addColumn<int>("office");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");
    QTest::newRow("garage, money first") << int(OfficeType::garage) << qint64(3000) << qint64(4000) << ""
                                         << qint64(0) << qint64(2000);
    QTest::newRow("small from money") << int(OfficeType::small) << qint64(20000) << qint64(0) << "" << qint64(5000)
                                      << qint64(0);
    // What the money can't pay is the company's debt, not the bank money's.
    QTest::newRow("large with the card's limit") << int(OfficeType::large) << qint64(10000) << qint64(0)
                                                 << "platinum-dark" << qint64(-20000) << qint64(0);
}

// Relocation path: an office is already rented, so the game screen shows the relocate button;
// showOfficeOffer then rent are called directly, and money is compared before settling because the
// charge is taken at once.
void TestCity::relocationIsCharged()
{
    QFETCH(int, office);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    StorageManager& s = StorageManager::shared();
    s.setOffice(QStringLiteral("garage"));
    s.setCurrentLevel(QStringLiteral("Start"));
    openGame();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    if (!card.isEmpty())
        s.setChosenCard(card);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(UiTest::child<ImageButton>(m_game, "button_relocate")));
    UiTest::settle();
    CityController* map = openedMap();
    QVERIFY(map);
    QVERIFY(!map->openedByStory());
    QVERIFY(!UiTest::child<ImageButton>(map, "button_back")->isHidden());
    const OfficeType type{OfficeType::Value(office)};
    map->showOfficeOffer(type);
    map->rent(type);
    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    UiTest::settle();
    QCOMPARE(s.office(), std::optional<QString>(type.rawValue()));
    QCOMPARE(s.currentLevel(), QStringLiteral("Start")); // relocating never moves the story
    QVERIFY(!m_game->presentedScreen());
}

void TestCity::shortRelocationOpensTopUp()
{
    StorageManager& s = StorageManager::shared();
    s.setOffice(QStringLiteral("garage"));
    openGame();
    // One below the small office's 15000 price, so the charge cannot go through.
    s.setMoney(14999);
    m_game->button_relocate_tapped();
    UiTest::settle();
    CityController* map = openedMap();
    chooseMarker(map, OfficeType::small);
    map->rent(OfficeType::small);
    UiTest::settle();
    // The top-up screen is pushed onto the map's own navigation controller, flagged as
    // insufficient funds, and neither office nor money changes.
    auto* topUp = qobject_cast<UITopUpController*>(map->navigationController()->top());
    QVERIFY(topUp);
    QVERIFY(topUp->isInsufficientFunds);
    QCOMPARE(s.office(), std::optional<QString>(QStringLiteral("garage")));
    QCOMPARE(s.money(), qint64(14999));
}

// From 100000 only the first small rent is charged (85000 left); the repeated rent, the large
// rent, the later offer and the back tap all leave money and office alone while isRenting stays
// true, and the map still closes after settling.
void TestCity::rentIsTakenOnce()
{
    StorageManager& s = StorageManager::shared();
    s.setOffice(QStringLiteral("garage"));
    openGame();
    s.setMoney(100000);
    m_game->button_relocate_tapped();
    UiTest::settle();
    CityController* map = openedMap();
    map->rent(OfficeType::small);
    map->rent(OfficeType::small);
    map->rent(OfficeType::large);
    map->showOfficeOffer(OfficeType::large);
    map->button_back_tapped();
    QCOMPARE(s.money(), qint64(85000));
    QCOMPARE(s.office(), std::optional<QString>(QStringLiteral("small")));
    QVERIFY(map->isRenting());
    UiTest::settle();
    QVERIFY(!m_game->presentedScreen());
}

// A story-opened rent is free, but the Garage follow-up takes 100 through its macro; with 0 money
// the story still moves to Garage, a top-up screen goes on the stage's navigation, and money stays
// 0.
void TestCity::unaffordableFollowUpShowsItsPassage()
{
    StorageManager& s = StorageManager::shared();
    CityController* map = openMapFromTheStory();
    QVERIFY(map);
    map->rent(OfficeType::garage); // its follow-up costs 100; the player has 0
    UiTest::settle();
    QCOMPARE(s.currentLevel(), QStringLiteral("Garage"));
    QVERIFY(qobject_cast<UITopUpController*>(m_stage->navigation()->top()));
    QCOMPARE(s.money(), qint64(0));
    // Popping the top-up without animation returns to the game screen, whose panel must show
    // Garage.
    m_stage->navigation()->pop(false);
    UiTest::settle();
    // The panel shows the passage the story is on, not the map passage.
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Garage"));
}

void TestCity::followUpMapWaitsForTheFirst()
{
    StorageManager& s = StorageManager::shared();
    CityController* first = openMapFromTheStory();
    QVERIFY(first);
    first->rent(OfficeType::large); // its follow-up is itself a map passage
    UiTest::advance(1.8);
    QCOMPARE(s.currentLevel(), QStringLiteral("Tower"));
    UiTest::settle();
    CityController* second = openedMap();
    QVERIFY(second);
    QVERIFY(second != first);
    QVERIFY(second->openedByStory());
}

// The card is built standalone with the shown type and the rented type; when they match, the
// button reads Rented and a click on its background emits nothing, so the list ends with only the
// garage tap.
void TestCity::rentedOfficeCannotBeRentedAgain()
{
    const OfficeType rented = OfficeType::small;
    OfficeOfferView card(OfficeType::small, rented);
    card.resize(358, card.heightFor(358));
    card.show();
    auto* label = UiTest::child<Label>(UiTest::child<RentButton>(&card, "button_rent"), "label");
    auto* background = UiTest::child<View>(UiTest::child<RentButton>(&card, "button_rent"), "view_background");
    QVERIFY(label && background);
    QVERIFY(UiTest::child<RentButton>(&card, "button_rent")->isRented());
    QCOMPARE(label->text(), QStringLiteral("Rented"));
    QList<OfficeType> taps;
    connect(&card, &OfficeOfferView::didTapRent, &card, [&taps](OfficeType type) { taps.append(type); });
    QTest::mouseClick(background, Qt::LeftButton);
    card.configure(OfficeType::garage, rented);
    QVERIFY(!UiTest::child<RentButton>(&card, "button_rent")->isRented());
    QCOMPARE(label->text(), QStringLiteral("Rent"));
    QTest::mouseClick(UiTest::child<RentButton>(&card, "button_rent"), Qt::LeftButton);
    QCOMPARE(taps, QList<OfficeType>{OfficeType::garage});
    card.configure(OfficeType::large, rented);
    auto* icon = UiTest::child<ImageView>(&card, "imageView_icon");
    auto* price = UiTest::child<Label>(&card, "label_price");
    QVERIFY(icon && price);
    // Reconfigured to large, the card shows a 120 by 150 icon and the $30,000 price matching the
    // large relocation row.
    QCOMPARE(icon->size(), QSize(120, 150));
    QCOMPARE(price->text(), QStringLiteral("$30,000"));
}

// The close threshold is 80 points down: 79 snaps back, 80 closes, and an upward drag always
// settles back.
void TestCity::offerCardDrag_data()
{
    QTest::addColumn<qreal>("distance");
    QTest::addColumn<bool>("closes");
    QTest::newRow("79 points snaps back") << qreal(79) << false;
    QTest::newRow("80 points closes") << qreal(80) << true;
    QTest::newRow("upwards settles back") << qreal(-40) << false;
}

// The drag starts at 10 and moves to the given distance; after settling the card's transform is
// identity either way, and only position, overlay alpha and the scene's disabled flag tell closed
// from kept.
void TestCity::offerCardDrag()
{
    QFETCH(qreal, distance);
    QFETCH(bool, closes);
    StorageManager::shared().setOffice(QStringLiteral("garage"));
    openGame();
    m_game->button_relocate_tapped();
    UiTest::settle();
    CityController* map = openedMap();
    chooseMarker(map, OfficeType::large);
    const QRect shown = UiTest::child<OfficeOfferView>(map, "view_office")->geometry();
    map->hideOfficeView(Qt::GestureStarted, QPointF(0, 10));
    map->hideOfficeView(Qt::GestureUpdated, QPointF(0, distance));
    map->hideOfficeView(Qt::GestureFinished, QPointF(0, distance));
    UiTest::settle();
    QCOMPARE(ui::transform(UiTest::child<OfficeOfferView>(map, "view_office")), QTransform());
    if (closes) {
        QVERIFY(UiTest::child<OfficeOfferView>(map, "view_office")->geometry().top() > m_stage->window()->height());
        QCOMPARE(ui::alpha(UiTest::child<View>(map, "view_overlay")), 0.0);
        QVERIFY(!map->scene()->isDisabled);
    } else {
        QCOMPARE(UiTest::child<OfficeOfferView>(map, "view_office")->geometry(), shown);
        QCOMPARE(ui::alpha(UiTest::child<View>(map, "view_overlay")), 1.0);
        QVERIFY(map->scene()->isDisabled);
    }
}

// The back button dismisses the relocation map with money and office untouched.
void TestCity::backClosesWithoutRenting()
{
    StorageManager::shared().setOffice(QStringLiteral("garage"));
    StorageManager::shared().setMoney(90000);
    openGame();
    m_game->button_relocate_tapped();
    UiTest::settle();
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(UiTest::child<ImageButton>(openedMap(), "button_back")));
    UiTest::settle();
    QVERIFY(!m_game->presentedScreen());
    QCOMPARE(StorageManager::shared().money(), qint64(90000));
    QCOMPARE(StorageManager::shared().office(), std::optional<QString>(QStringLiteral("garage")));
}

// With the camera at x 100, a pan from 10 to 30 moves it 20 the other way, to 70; the later drag
// to -900 would carry it far beyond, so it stops at City::cameraRange, and each advance lets the
// camera update.
void TestCity::panningStaysNearTheCity()
{
    StorageManager::shared().setOffice(QStringLiteral("garage"));
    openGame();
    m_game->button_relocate_tapped();
    UiTest::settle();
    City* city = openedMap()->scene();
    city->cam->setPosition(QPointF(100, 0));
    city->panGestureAction(Qt::GestureStarted, QPointF(10, 0));
    city->panGestureAction(Qt::GestureUpdated, QPointF(30, 0));
    UiTest::advance(0.05);
    QCOMPARE(city->cam->position().x(), 70.0);
    city->panGestureAction(Qt::GestureUpdated, QPointF(-900, 0));
    UiTest::advance(0.05);
    QCOMPARE(city->cam->position().x(), City::cameraRange);
    // While an offer is up, panning does nothing.
    city->isDisabled = true;
    city->panGestureAction(Qt::GestureStarted, QPointF(0, 0));
    city->panGestureAction(Qt::GestureUpdated, QPointF(100, 0));
    UiTest::advance(0.05);
    QCOMPARE(city->cam->position().x(), City::cameraRange);
    // The rented building's marker shows it.
    QCOMPARE(city->cheap->texture(), QStringLiteral("images_icon_building_purchased"));
}

// Rows name the flight's target, what is tapped during it, and how many seconds in.
void TestCity::flightIgnoresTapsUntilItLands_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("tapped");  // -1: a sideways drag instead of a tap
    QTest::addColumn<double>("into"); // how far into the flight, in seconds
    QTest::newRow("another building") << int(OfficeType::large) << int(OfficeType::small) << 0.3;
    QTest::newRow("another building, the other way")
        << int(OfficeType::garage) << int(OfficeType::small) << 0.3;
    QTest::newRow("the building flown to, nearly there")
        << int(OfficeType::large) << int(OfficeType::large) << 1.2;
    QTest::newRow("the building flown to, half-way")
        << int(OfficeType::garage) << int(OfficeType::garage) << 0.7;
    QTest::newRow("a drag") << int(OfficeType::small) << -1 << 0.5;
}

void TestCity::flightIgnoresTapsUntilItLands()
{
    QFETCH(int, target);
    QFETCH(int, tapped);
    QFETCH(double, into);
    StorageManager::shared().setOffice(QStringLiteral("garage"));
    openGame();
    m_game->button_relocate_tapped();
    UiTest::settle();
    CityController* map = openedMap();
    QVERIFY(map);
    City* city = map->scene();
    // Where a player's finger lands on a marker, as the camera stands now.
    auto markerInWindow = [map, city](OfficeType type) {
        const QPointF view =
            UiTest::child<SceneView>(map, "view_scene")->convertFromScene(city->marker(type)->scenePosition() + QPointF(0, 20));
        return UiTest::child<SceneView>(map, "view_scene")->mapTo(map->window(), view.toPoint());
    };
    const OfficeType destination{OfficeType::Value(target)};
    // The building, or as near as the camera may go.
    const QPointF toBuilding = city->marker(destination)->position() - city->city->position();
    const qreal distance = std::hypot(toBuilding.x(), toBuilding.y());
    const QPointF landing = city->city->position() + toBuilding * std::min(1.0, City::cameraRange / distance);

    city->focus(destination);
    UiTest::advance(into);
    // Mid-flight the camera must be between start and landing, otherwise the tap would not test
    // anything.
    QVERIFY(city->isFlying());
    const QPointF midway = city->cam->position();
    QVERIFY(midway != landing);
    if (tapped >= 0) {
        const QPoint at = markerInWindow(OfficeType{OfficeType::Value(tapped)});
        QVERIFY2(m_stage->window()->rect().contains(at), "the marker is in sight");
        UiTest::tapAt(m_stage->window(), at);
    } else {
        const QPoint centre = m_stage->window()->rect().center();
        UiTest::dragFrom(m_stage->window(), centre, centre + QPoint(150, 0));
    }
    // One frame after the tap or drag the flight continues and no offer disabled the scene.
    UiTest::advance(Animator::frameSeconds);
    QVERIFY(city->isFlying());
    QVERIFY(!city->isDisabled);
    // The rest of the flight, plus the frame already run, brings it to land within 0.001 of the
    // computed point at half scale, with no card up.
    UiTest::advance(City::flightSeconds - into);
    QVERIFY(!city->isFlying());
    QVERIFY2(
        std::abs(city->cam->position().x() - landing.x()) < 0.001 &&
            std::abs(city->cam->position().y() - landing.y()) < 0.001,
        qPrintable(QStringLiteral("%1, %2").arg(city->cam->position().x()).arg(city->cam->position().y())));
    QCOMPARE(city->cam->xScale(), 0.5);
    // No offer came up.
    UiTest::settle();
    QVERIFY(UiTest::child<OfficeOfferView>(map, "view_office")->geometry().top() > m_stage->window()->height());
    QCOMPARE(ui::alpha(UiTest::child<View>(map, "view_overlay")), 0.0);

    // Landed, the map takes taps again.
    const QPoint at = markerInWindow(destination);
    QVERIFY2(m_stage->window()->rect().contains(at), "the marker is in sight");
    UiTest::tapAt(m_stage->window(), at);
    UiTest::settle();
    QCOMPARE(UiTest::child<OfficeOfferView>(map, "view_office")->type, destination);
    QVERIFY(UiTest::child<OfficeOfferView>(map, "view_office")->geometry().bottom() < m_stage->window()->height());
    QVERIFY(city->isDisabled);
}

// Screenshots are saved in device pixels, hence the size multiplied by devicePixelRatio.
void TestCity::rendersTheMap()
{
    CityController* map = openMapFromTheStory();
    QVERIFY(map);
    const QImage story(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("city-story")));
    QCOMPARE(story.size(), m_stage->window()->size() * m_stage->window()->devicePixelRatio());
    // The map the story opened: its passage told by the mentor over the
    // dimmed map, both badges, no way back.
    QCOMPARE(StoryViewParts::text(map)->text(), QStringLiteral("Zav: Pick a building."));
    QCOMPARE(ui::alpha(UiTest::child<View>(map, "view_overlay")), 1.0);
    QVERIFY(!UiTest::child<DataView>(map, "view_subscribers")->isHidden());
    QVERIFY(UiTest::child<ImageButton>(map, "button_back")->isHidden());

    // The story text is closed first so the marker can be chosen and the card shown.
    map->closeStoryView();
    chooseMarker(map, OfficeType::small);
    const QImage offer(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("city-offer")));
    auto* card = UiTest::child<OfficeOfferView>(map, "view_office");
    QVERIFY(card);
    QVERIFY(m_stage->window()->rect().contains(card->geometry()));
    QCOMPARE(UiTest::child<Label>(card, "label_price")->text(), QStringLiteral("$15,000"));
    // The card's white, left of its title.
    const QPoint onCard =
        card->mapTo(m_stage->window(), QPoint(8, card->height() / 3)) * m_stage->window()->devicePixelRatio();
    QVERIFY2(offer.pixelColor(onCard).lightness() > 240, qPrintable(offer.pixelColor(onCard).name()));
}

void TestCity::relocationMapIsDrawnWhole_data()
{
    // An invalid size means no desktop frame; otherwise the stage is shown inside a WindowFrame of
    // that size.
    QTest::addColumn<QSize>("frame"); // empty: the phone-sized window alone
    QTest::newRow("phone window") << QSize();
    QTest::newRow("desktop frame, phone size") << Window::defaultSize;
    QTest::newRow("desktop frame, scaled") << QSize(700, 1100);
}

void TestCity::relocationMapIsDrawnWhole()
{
    QFETCH(QSize, frame);
    StorageManager::shared().setOffice(QStringLiteral("garage"));
    openGame();
    std::unique_ptr<WindowFrame> desktop;
    QWidget* shown = m_stage->window();
    if (frame.isValid()) {
        desktop = std::make_unique<WindowFrame>(m_stage->window());
        desktop->resize(frame);
        desktop->show();
        QVERIFY(QTest::qWaitForWindowExposed(desktop.get()));
        shown = desktop.get();
    }
    UiTest::settle();
    // What the window shows against what it would show drawn afresh.
    const auto undrawn = [shown] {
        const QImage onScreen =
            shown->screen()->grabWindow(shown->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (onScreen.size() != drawn.size())
            return -1;
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                differing += onScreen.pixel(x, y) != drawn.pixel(x, y);
        }
        return differing;
    };
    // Frame by frame as the player sees it, each one painted: the map fades
    // in over the game screen, evenly.
    m_game->button_relocate_tapped();
    // Sixty frames of the fade, compared every fifth one, so a frame left partly unpainted shows
    // up.
    for (int tick = 1; tick <= 60; ++tick) {
        UiTest::advance(Animator::frameSeconds);
        if (tick % 5 == 0) {
            const int missed = undrawn();
            QVERIFY2(missed == 0, qPrintable(QStringLiteral("%1 pixels not drawn on frame %2").arg(missed).arg(tick)));
        }
    }
    UiTest::settle();
    CityController* map = openedMap();
    QVERIFY(map);
    QCOMPARE(undrawn(), 0);
    // The back arrow over the top of the map, where the game screen's
    // header was.
    const QImage onScreen = shown->screen()->grabWindow(shown->winId()).toImage();
    auto* back = UiTest::child<ImageButton>(map, "button_back");
    QVERIFY(back->isVisible());
    QRect arrow(back->mapTo(m_stage->window(), QPoint()), back->size());
    // Inside a frame the stage is scaled by its width over the default width; with a stage twice
    // the default width the arrow rectangle doubles and shifts by the stage's top-left.
    if (desktop) {
        const QRect stage = desktop->stageGeometry();
        const qreal scale = qreal(stage.width()) / Window::defaultSize.width();
        arrow = QRectF(QPointF(stage.topLeft()) + QPointF(arrow.topLeft()) * scale, QSizeF(arrow.size()) * scale)
                    .toAlignedRect();
    }
    // The arrow counts as drawn when more light pixels (lightness over 200) fall in its rectangle
    // than half its width.
    int light = 0;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            light += QColor(onScreen.pixel(x, y)).lightness() > 200;
    }
    QVERIFY2(light > arrow.width() / 2, qPrintable(QString::number(light)));
}

// QTEST_MAIN supplies main for the class; the moc include is needed because a Q_OBJECT class is
// declared in this source.
QTEST_MAIN(TestCity)
#include "tst_city.moc"
