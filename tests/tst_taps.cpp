/*
 * Drives a GameWindow with real taps and Esc presses. It checks three things: a tap that closes
 * something never reaches a button beneath, taps are taken again once a close or a TapHold ends,
 * and Esc closes the topmost pop-up before acting as the screen's back. Each closing case is built
 * by a helper that returns a Closing record, which closingTapReachesNothingBeneath drives the same
 * way for every row. The window is built once in initTestCase and reopened before each test. init
 * also deletes the analytics log, clears the recorded URLs and drops the game pointer, and cleanup
 * closes the window and frees the ad client.
 */
#include "GameScreenParts.h"
#include "GameWindow.h"
#include "StoryViewParts.h"
#include "UiTestSupport.h"
#include "bank/BankAccountDetailsController.h"
#include "bank/BankAccountsController.h"
#include "bank/CreditCardCustomizationController.h"
#include "bank/HouseAdAdapter.h"
#include "bank/HouseAdPanel.h"
#include "bank/UITopUpController.h"
#include "core/Game.h"
#include "core/StorageManager.h"
#include "game/City.h"
#include "game/CityController.h"
#include "game/Office.h"
#include "game/OfficeController.h"
#include "game/UIRatingView.h"
#include "hiring/MemberView.h"
#include "hiring/ResumeVC.h"
#include "hiring/TeamController.h"
#include "platform/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapHold.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"
#include "platform/services/RewardedAdClient.h"
#include "widgets/CarouselView.h"
#include "widgets/TableView.h"

#include <QAbstractButton>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Tests that tap answer 0 of "Start" expect the rating pop-up to follow and the level to move to
// "Next". The "Hiring" node has no links.
const char* story = R"([
 {"name": "Start", "text": "Welcome.", "review": 1, "links": [
   {"name": "Plain", "link": "Next"},
   {"name": "Hire", "link": "Hiring", "hiring": true}
 ]},
 {"name": "Next", "text": "On we go.", "links": [{"name": "Back", "link": "Start"}]},
 {"name": "Hiring", "text": "Hire someone.", "links": []}
])";

/// A screen that is one big button: whatever tap reaches it is counted.
class ButtonScreen : public Screen {
public:
    // The button is the screen's only child, so whatever it counts is every tap the screen
    // received.
    ButtonScreen() : button(new Button(this)) { button->setObjectName(QStringLiteral("button_beneath")); }
    Button* button;

protected:
    // The button is re-stretched on every layout, so any point on the screen lands on it.
    void layoutSubviews() override { button->setGeometry(rect()); }
};

QPoint centreIn(QWidget* window, const QWidget* widget)
{
    // The centre of the widget, in the window's coordinates, is the point each test taps.
    return widget->mapTo(window, widget->rect().center());
}

bool lies(const QWidget* widget, QWidget* window, const QPoint& point)
{
    // Returns false for a null or hidden widget. Otherwise it maps the widget's top-left into the
    // window and tests the point against that rectangle. mapTo needs the window to be an ancestor
    // of the widget.
    return widget && widget->isVisible() && QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).contains(point);
}

} // namespace

/// Closing taps and Esc. A tap that closes an overlay, an alert, a card or a
/// screen never reaches what lies under it, however soon the next click
/// follows; Esc closes the topmost pop-up or card first, as its own close
/// control does.
class TestTaps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void closingTapReachesNothingBeneath_data();
    void closingTapReachesNothingBeneath();
    void tapsAreTakenAgainOnceTheCloseEnds();
    void overlappingHoldsEndWithTheLast_data();
    void overlappingHoldsEndWithTheLast();
    void escClosesTheTopmostPopUpFirst_data();
    void escClosesTheTopmostPopUpFirst();
    void ratingClosedByEscCountsAsSeen();

private:
    /// What one row closes: the control its double click lands on, the
    /// button under that control, and what must hold after it.
    struct Closing {
        // QPointer fields read null once their widget is deleted during the close, so the loop and
        // checks can test them before use.
        QPointer<QWidget> control;
        QPointer<QAbstractButton> beneath;
        double seconds = 0; // the closing animation
        // Runs after the second tap has settled, to confirm that the close itself did what it
        // should.
        std::function<void()> check;
    };
    // Each helper returns a Closing with null pointers when one of its screens is not reached. The
    // caller's QVERIFY2 then reports it.
    Closing alertOverAButton();
    Closing bankScreenOverTheTopUp();
    Closing houseAdOverTheUpgrade();
    Closing memberCardOverTheOffice();

    OfficeController* openGame();
    BankAccountsController* openAccounts();
    QPoint scenePointInWindow(const QPointF& scenePoint) const;
    void pressEsc();

    // The stage lives for the whole run. m_ads is made only by houseAdOverTheUpgrade and reset in
    // cleanup.
    std::unique_ptr<GameWindow> m_stage;
    std::unique_ptr<RewardedAdClient> m_ads;
    OfficeController* m_game = nullptr;
    /// The office behind the game screen's story.
    Office* officeScene() const { return GameScreenParts::office(m_game); }
    // Every URL the game tries to open is recorded here, and nothing is opened for real.
    QList<QUrl> m_opened;
};

void TestTaps::initTestCase()
{
    // The hash pairs the key "beginning" with "Start", the name of the story's first node.
    m_stage = std::make_unique<GameWindow>(
        story, QHash<QString, QString>{{QStringLiteral("beginning"), QStringLiteral("Start")}});
}

void TestTaps::init()
{
    m_stage->open();
    // With the log removed, any "Purchased Card" entry read later can only come from the current
    // test.
    QFile::remove(Analytics::logFilePath());
    m_opened.clear();
    m_game = nullptr;
}

void TestTaps::cleanup()
{
    m_stage->close();
    m_ads.reset();
}

OfficeController* TestTaps::openGame()
{
    m_game = new OfficeController(m_stage->game(), m_stage->navigator());
    // The opener records the URL and returns true, as if the page had opened.
    m_game->setUrlOpener([this](const QUrl& url) {
        m_opened.append(url);
        return true;
    });
    // Pushed without animation and settled, so the game screen is laid out before the caller taps
    // it.
    m_stage->navigation()->push(m_game, false);
    UiTest::settle();
    return m_game;
}

BankAccountsController* TestTaps::openAccounts()
{
    auto* presenter = new Screen;
    m_stage->push(presenter);
    // Passing true gives the top-up its "cell_notEnough" row, whose tap presents the bank's
    // accounts. The result is null if the top-up was not opened or the accounts are not on top.
    UITopUpController* topUp = UITopUpController::pushOn(presenter, m_stage->game(), true);
    UiTest::settle();
    if (!topUp)
        return nullptr;
    m_stage->tap(UiTest::child<QWidget>(topUp, "cell_notEnough"));
    UiTest::settle();
    return qobject_cast<BankAccountsController*>(m_stage->top());
}

QPoint TestTaps::scenePointInWindow(const QPointF& scenePoint) const
{
    return GameScreenParts::scenePointIn(m_stage->window(), m_game, scenePoint);
}

void TestTaps::pressEsc()
{
    // Sent to the window handle, so the key reaches whatever has keyboard focus. processEvents
    // delivers it before returning.
    QTest::keyClick(m_stage->window()->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
}

// --- What each row closes ----------------------------------------------------

TestTaps::Closing TestTaps::alertOverAButton()
{
    auto* screen = new ButtonScreen;
    m_stage->push(screen);
    Screen* alert = Alert::show(QStringLiteral("Saved"), QStringLiteral("All is well."));
    UiTest::settle();
    Closing closing;
    closing.control = alert ? UiTest::child<QWidget>(alert, "alert_button") : nullptr;
    closing.beneath = screen->button;
    closing.seconds = 0.35;
    // After the alert closes, the button screen must be on top again.
    closing.check = [this, screen] { QCOMPARE(m_stage->top(), screen); };
    return closing;
}

TestTaps::Closing TestTaps::bankScreenOverTheTopUp()
{
    // The accounts' back lies over the top-up's own back.
    BankAccountsController* accounts = openAccounts();
    Closing closing;
    if (!accounts)
        return closing;
    // The accounts were presented by the top-up, so its presenting screen is the top-up whose back
    // lies beneath.
    auto* topUp = qobject_cast<UITopUpController*>(accounts->presentingScreen());
    closing.control = UiTest::child<QWidget>(accounts, "button_back");
    closing.beneath = topUp ? UiTest::child<QAbstractButton>(topUp, "button_back") : nullptr;
    closing.seconds = 0.35;
    // Capturing a QPointer makes a deleted top-up fail the QVERIFY2 instead of leaving a dangling
    // pointer.
    closing.check = [this, topUp = QPointer<UITopUpController>(topUp)] {
        QVERIFY2(topUp, "the top-up screen under the accounts is still there");
        QCOMPARE(m_stage->top(), topUp.data());
    };
    return closing;
}

TestTaps::Closing TestTaps::houseAdOverTheUpgrade()
{
    // As the app puts it together: its client with the house ads, shared.
    m_ads = std::make_unique<RewardedAdClient>();
    m_ads->start({}, {});
    m_ads->setAdapter(std::make_unique<HouseAdAdapter>());
    // The shared client must be in place before the customization screen's watch button is tapped,
    // since that tap brings up the house ad panel.
    RewardedAds::setShared(m_ads.get());
    StorageManager& s = StorageManager::shared();
    s.setMoney(459'700);
    BankAccountsController* accounts = openAccounts();
    Closing closing;
    auto* carousel = accounts ? UiTest::child<CarouselView>(accounts, "collectionView") : nullptr;
    // An empty Closing is returned if the accounts or their fifth card cell are missing.
    if (!carousel || !carousel->cellForRowAt(4))
        return closing;
    // The carousel is scrolled to the cell before the tap, so the cell lies in view where the tap
    // lands.
    carousel->setContentOffset(carousel->cellForRowAt(4)->x(), false);
    m_stage->tap(carousel->cellForRowAt(4)); // Private banking
    UiTest::settle();
    auto* details = qobject_cast<BankAccountDetailsController*>(m_stage->top());
    if (!details)
        return closing;
    m_stage->tap(UiTest::child<QWidget>(details, "button_upgrade"));
    UiTest::settle();
    auto* customization = qobject_cast<CreditCardCustomizationController*>(m_stage->top());
    if (!customization)
        return closing;
    m_stage->tap(UiTest::child<QWidget>(customization, "button_watch"));
    // The panel is looked up across the whole window by object name, not under the customization
    // screen.
    auto* panel = m_stage->window()->findChild<HouseAdPanel*>(QStringLiteral("houseAdPanel"));
    if (!panel)
        return closing;
    closing.control = UiTest::child<QWidget>(panel, "button_close");
    closing.beneath = UiTest::child<QAbstractButton>(customization, "button_upgrade");
    closing.seconds = 0.25;
    // Closing the ad must not buy anything. The money stays 459,700, no card is chosen, and the
    // log, if any, holds no "Purchased Card" entry.
    closing.check = [&s] {
        QCOMPARE(s.money(), qint64(459'700));
        QVERIFY(!s.chosenCard());
        QVERIFY(!QFile::exists(Analytics::logFilePath()) ||
                !QString::fromUtf8([] {
                     QFile log(Analytics::logFilePath());
                     return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
                 }())
                     .contains(QLatin1String("Purchased Card")));
    };
    return closing;
}

TestTaps::Closing TestTaps::memberCardOverTheOffice()
{
    // The card slides down from under the pointer, its Replace button first.
    StorageManager::shared().setDeveloper(QStringLiteral("jackpage"));
    openGame();
    m_game->hideViews();
    UiTest::settle();
    // The developer's name in the office scene is converted from scene to window coordinates, then
    // tapped to bring up the member card.
    UiTest::tapAt(m_stage->window(), scenePointInWindow(officeScene()->view_developer_name->scenePosition()));
    UiTest::settle();
    Closing closing;
    // If the card did not come up, the record is left empty.
    if (GameScreenParts::memberCardAway(m_game))
        return closing;
    auto* card = UiTest::child<MemberView>(m_game, "view_member");
    closing.control = UiTest::child<QWidget>(card, "button_dismiss");
    closing.beneath = UiTest::child<QAbstractButton>(card, "button_replace");
    // The loop may wait up to the member view's own animation length.
    closing.seconds = OfficeController::memberViewSeconds;
    closing.check = [this] {
        QCOMPARE(m_stage->navigation()->top(), m_game);
        QVERIFY(GameScreenParts::memberCardAway(m_game));
    };
    return closing;
}

// --- Closing taps -----------------------------------------------------------

void TestTaps::closingTapReachesNothingBeneath_data()
{
    // The row index picks the helper in the switch below.
    QTest::addColumn<int>("row");
    QTest::newRow("an alert's button over a button") << 0;
    QTest::newRow("the accounts' back over the top-up's back") << 1;
    QTest::newRow("a house ad's close over the card's upgrade") << 2;
    QTest::newRow("the member card's Dismiss over its Replace") << 3;
}

void TestTaps::closingTapReachesNothingBeneath()
{
    QFETCH(int, row);
    Closing closing;
    switch (row) {
    case 0:
        closing = alertOverAButton();
        break;
    case 1:
        closing = bankScreenOverTheTopUp();
        break;
    case 2:
        closing = houseAdOverTheUpgrade();
        break;
    case 3:
        closing = memberCardOverTheOffice();
        break;
    }
    QVERIFY2(closing.control && closing.beneath, "the row's screens are up");
    QWidget* window = m_stage->window();
    const QPoint point = centreIn(window, closing.control);
    // The spy is attached before the first tap, so any click on the button beneath, from either
    // tap, is counted.
    QSignalSpy beneathTapped(closing.beneath.data(), &QAbstractButton::clicked);

    // A double click: the second click comes as soon as the button beneath
    // lies under the pointer, while the close goes on.
    UiTest::tapAt(window, point);
    double waited = 0;
    // The animation advances one frame at a time until the button beneath lies under the pointer,
    // the close time runs out, or the button is deleted.
    while (closing.beneath && !lies(closing.beneath, window, point) && waited < closing.seconds) {
        UiTest::advance(Animator::frameSeconds);
        waited += Animator::frameSeconds;
    }
    QVERIFY2(closing.beneath && lies(closing.beneath, window, point),
             "the button beneath comes under the pointer while the close goes on");
    // This proves the second tap lands while the close is still running, not after it ends.
    QVERIFY(waited < closing.seconds);
    UiTest::tapAt(window, point);
    UiTest::settle();
    // No click may reach the button beneath, even though it lay under the pointer when the second
    // tap came.
    QCOMPARE(beneathTapped.count(), 0);
    closing.check();
}

void TestTaps::tapsAreTakenAgainOnceTheCloseEnds()
{
    Closing closing = alertOverAButton();
    QVERIFY(closing.control && closing.beneath);
    QSignalSpy beneathTapped(closing.beneath.data(), &QAbstractButton::clicked);
    const QPoint point = centreIn(m_stage->window(), closing.control);
    UiTest::tapAt(m_stage->window(), point);
    // Waiting one frame past the 0.35-second close ends the block, so the second tap reaches the
    // button.
    UiTest::advance(closing.seconds + Animator::frameSeconds);
    UiTest::tapAt(m_stage->window(), point);
    QCOMPARE(beneathTapped.count(), 1);
}

void TestTaps::overlappingHoldsEndWithTheLast_data()
{
    QTest::addColumn<double>("first");  // the first hold's length
    QTest::addColumn<double>("gap");    // until the second one starts
    QTest::addColumn<double>("second"); // the second hold's length
    QTest::newRow("a shorter one inside a longer one") << 0.5 << 0.1 << 0.1;
    QTest::newRow("a longer one after a shorter one") << 0.2 << 0.1 << 0.5;
    QTest::newRow("one ending as the first does") << 0.4 << 0.2 << 0.2;
}

void TestTaps::overlappingHoldsEndWithTheLast()
{
    QFETCH(double, first);
    QFETCH(double, gap);
    QFETCH(double, second);
    auto* screen = new ButtonScreen;
    m_stage->push(screen);
    QSignalSpy tapped(screen->button, &QAbstractButton::clicked);
    const QPoint point = centreIn(m_stage->window(), screen->button);
    // For example, 0.2, 0.1 and 0.5 give end = max(0.2, 0.6) = 0.6. The rows 0.5, 0.1, 0.1 and
    // 0.4, 0.2, 0.2 give 0.5 and 0.4.
    const double end = std::max(first, gap + second);

    TapHold::hold(screen->button, first);
    UiTest::advance(gap);
    TapHold::hold(screen->button, second);
    // Until the later end, the taps stay held...
    UiTest::advance(end - gap - 2 * Animator::frameSeconds);
    QVERIFY(TapHold::isHolding(screen->button));
    UiTest::tapAt(m_stage->window(), point);
    QCOMPARE(tapped.count(), 0);
    // ... and from then on they are taken again.
    UiTest::advance(3 * Animator::frameSeconds);
    QVERIFY(!TapHold::isHolding(screen->button));
    UiTest::tapAt(m_stage->window(), point);
    QCOMPARE(tapped.count(), 1);
}

// --- Esc ----------------------------------------------------------------------

void TestTaps::escClosesTheTopmostPopUpFirst_data()
{
    QTest::addColumn<QString>("popUp"); // "" for none
    QTest::newRow("the member card") << "member card";
    QTest::newRow("the rating pop-up") << "rating";
    QTest::newRow("the résumé card") << "resume";
    QTest::newRow("the offer card") << "offer";
    QTest::newRow("nothing open: Home") << "";
}

void TestTaps::escClosesTheTopmostPopUpFirst()
{
    QFETCH(QString, popUp);
    StorageManager& s = StorageManager::shared();
    s.setDeveloper(QStringLiteral("jackpage"));
    s.setOffice(QStringLiteral("garage"));
    openGame();
    // Both pop-ups are looked up before any branch, so every row starts from the same game screen.
    auto* rating = UiTest::child<UIRatingView>(m_game, "view_rating");
    auto* card = UiTest::child<MemberView>(m_game, "view_member");
    QVERIFY(rating && card);
    // The screen Esc must leave on top, and how the pop-up's close shows.
    Screen* stays = m_game;
    std::function<void()> closed;
    if (popUp == QLatin1String("member card")) {
        m_game->hideViews();
        UiTest::settle();
        UiTest::tapAt(m_stage->window(),
                      scenePointInWindow(officeScene()->view_developer_name->scenePosition()));
        UiTest::settle();
        QVERIFY(GameScreenParts::memberCardShown(m_game));
        closed = [this, card] {
            // As Dismiss does: the card goes, the office takes taps again and
            // the hint shows.
            QVERIFY(GameScreenParts::memberCardAway(m_game));
            // The card must lie wholly outside the game screen once it is away.
            QVERIFY(!m_game->rect().intersects(card->geometry()));
            QVERIFY(!officeScene()->isDisabled);
            QVERIFY(ui::alpha(UiTest::child<QWidget>(m_game, "stackView_swipe")) > 0.9);
        };
    } else if (popUp == QLatin1String("rating")) {
        QWidget* answer = StoryViewParts::answerRow(m_game, 0);
        QVERIFY(answer);
        UiTest::tapAt(m_stage->window(), centreIn(m_stage->window(), answer));
        UiTest::settle();
        QVERIFY(!rating->isHidden());
        closed = [rating] { QVERIFY(rating->isHidden()); };
    } else if (popUp == QLatin1String("resume")) {
        auto* hiring = new TeamController(m_stage->game(), m_stage->navigator(), Teams::developers, false);
        m_stage->push(hiring);
        auto* list = UiTest::child<TableView>(hiring, "tableView");
        QVERIFY(list);
        // Row 2 must be someone with a Learn more button, which the résumé card opens from.
        list->scrollToRow(2); // someone not hired yet
        QWidget* cell = list->cellForRowAt(2);
        QVERIFY(cell);
        m_stage->tap(UiTest::child<QWidget>(cell, "button_learnMore"));
        UiTest::settle();
        QVERIFY(qobject_cast<ResumeVC*>(hiring->presentedScreen()));
        stays = hiring;
        closed = [hiring] { QVERIFY(!hiring->presentedScreen()); };
    } else if (popUp == QLatin1String("offer")) {
        // Relocating presents a navigation controller whose top is the city map.
        m_game->button_relocate_tapped();
        UiTest::settle();
        auto* nav = qobject_cast<NavigationController*>(m_game->presentedScreen());
        auto* map = nav ? qobject_cast<CityController*>(nav->top()) : nullptr;
        QVERIFY(map);
        // A touch 20 points below the large office's marker brings up the offer card, which must
        // lie inside the window.
        map->scene()->touchesBegan(map->scene()->marker(OfficeType::large)->scenePosition() + QPointF(0, 20));
        UiTest::settle();
        auto* offer = UiTest::child<QWidget>(map, "view_office");
        QVERIFY(offer && offer->geometry().bottom() < m_stage->window()->height());
        stays = map;
        closed = [this, offer] {
            QVERIFY(offer->geometry().top() > m_stage->window()->height());
            // Esc must not accept the offer: the office is either unset or still "garage".
            QVERIFY(!StorageManager::shared().office() ||
                    *StorageManager::shared().office() == QLatin1String("garage"));
        };
    }

    pressEsc();
    UiTest::settle();
    // With nothing open, Esc must take the game screen off the top of the navigation stack.
    if (popUp.isEmpty()) {
        QVERIFY(m_stage->navigation()->top() != m_game);
        return;
    }
    // Closed as its own control closes it; the screen under it stays.
    QCOMPARE(m_stage->top(), stays);
    closed();
    // A second Esc, with nothing open, is the screen's own back.
    pressEsc();
    UiTest::settle();
    QVERIFY(m_stage->top() != stays);
}

void TestTaps::ratingClosedByEscCountsAsSeen()
{
    // Shown once per installation: closed with Esc, as after a rating, it
    // does not come back, and no rating was given, so no store page opens.
    StorageManager& s = StorageManager::shared();
    openGame();
    auto* rating = UiTest::child<UIRatingView>(m_game, "view_rating");
    const auto tapAnswer = [this](int index) {
        QWidget* answer = StoryViewParts::answerRow(m_game, index);
        QVERIFY(answer);
        UiTest::tapAt(m_stage->window(), centreIn(m_stage->window(), answer));
        UiTest::settle();
    };
    tapAnswer(0);
    QVERIFY(!rating->isHidden());
    // The review already counts as seen while the pop-up is still showing.
    QVERIFY(s.haveSeenReview());
    pressEsc();
    UiTest::settle();
    QVERIFY(rating->isHidden());
    QVERIFY(s.haveSeenReview());
    // No store page or other URL was opened.
    QVERIFY(m_opened.isEmpty());

    // Going back to "Start" and tapping answer 0 again passes through the same step. The rating
    // stays hidden and the level still moves to "Next".
    s.setCurrentLevel(QStringLiteral("Start"));
    m_game->showViews();
    UiTest::settle();
    tapAnswer(0);
    QVERIFY(rating->isHidden());
    QCOMPARE(s.currentLevel(), QStringLiteral("Next"));
}

QTEST_MAIN(TestTaps)
#include "tst_taps.moc"
