/*
 * Drives the bank chain of screens in a game window through taps, drags and stored state, and
 * checks what each screen shows and stores. The chain is business plans presented over the
 * window's top screen, card details over a plan, and the card choice over the details. Each test
 * seeds StorageManager, opens screens with the UiTest helpers, settles the clock, then checks
 * money, the chosen card, logged analytics events, signal counts and which screen is on top.
 * FakeVideos records every load and show and keeps their callbacks until the test calls finishLoad
 * or watch, so the test decides when and how a video answers. init reopens the window and clears
 * the analytics log before every test, and cleanup closes it.
 */
#include "FakeRewardedAds.h"
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/BankCardDetailsController.h"
#include "bank/BusinessPlanCell.h"
#include "bank/BusinessPlanController.h"
#include "bank/ChoiceStrip.h"
#include "bank/ColorChoiceCell.h"
#include "bank/PageLinksRow.h"
#include "bank/RewardedVideos.h"
#include "bank/StartupBankController.h"
#include "bank/UIBankCardView.h"
#include "bank/UIUpgradeButton.h"
#include "bank/WatchAdsButton.h"
#include "core/BankRules.h"
#include "core/Game.h"
#include "core/StorageManager.h"
#include "platform/AppConfig.h"
#include "platform/Analytics.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "widgets/DataView.h"
#include "widgets/PageControl.h"
#include "widgets/UIDefaultButton.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Passed to GameWindow as its story: one passage named Start with no links, enough to open the
// game window.
const char* story = R"([{"name": "Start", "text": "The bank.", "links": []}])";

// Compares against whatever the localization yields for a key, so the checks hold whatever the
// wording is.
QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// Data tables use "-" for no stored card. Any other string is stored as given, so a malformed id
// such as "gold-Rose" still reaches the storage.
std::optional<QString> stored(const QString& value)
{
    return value == QLatin1String("-") ? std::nullopt : std::optional<QString>(value);
}

// Reduces cards to their ids in order, so a failed QCOMPARE shows readable lists.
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
    // Counts calls to load. init resets this and the callbacks by assigning a fresh FakeVideos.
    int loads = 0;
    int shows = 0;
    // Only the latest load's callback is kept; a second load before finishLoad replaces the first.
    Loaded pendingLoad;
    // Callbacks of the latest show, kept until watch runs them or a test takes them out itself.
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
    // An empty error reports a loaded video; any other text reports a failed load. With nothing
    // pending this does nothing.
    void finishLoad(const QString& error = {})
    {
        // The slot is emptied before the callback runs, so a load the callback starts is stored
        // and not wiped afterwards.
        Loaded done = std::exchange(pendingLoad, {});
        if (done)
            done(error);
    }
    /// The player watches the video to its end and closes it.
    void watch(qint64 reward)
    {
        // Emptied first for the same reason as in finishLoad. The reward runs before closed, and
        // each member is checked because either may be empty.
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
    // Runs timers and animations out.
    UiTest::settle();
    // Screens closed with deleteLater are destroyed here, so the QPointers the tests hold read
    // null right after settle.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Pages with a drag of `dx` points across the middle of the window.
void dragPages(Window* window, int dx)
{
    // The drag runs along y 160, across the page cells. A negative dx moves towards the next page;
    // a positive one moves back.
    const QPoint from(window->width() / 2, 160);
    UiTest::dragFrom(window, from, from + QPoint(dx, 0));
}

} // namespace

/// The business plans, the card details and the card choice in the game
/// window, reached the way the bank chain is: plans over the screen that
/// opened them, details over the plans, the choice over the details.
class TestPlansScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // initTestCase builds the one window all tests share; init and cleanup open and close it
    // around each test.
    void initTestCase();
    void init();
    void cleanup();

    void plansForStoredCard_data();
    void plansForStoredCard();
    void paging_data();
    void paging();
    void openingAPlan_data();
    void openingAPlan();
    void choiceOffers_data();
    void choiceOffers();
    void choiceTabsAndMaterials();
    void takeForMoney_data();
    void takeForMoney();
    void takeForVideos();
    void videosComeFromTheSharedClient();
    void videoTapsWhileBusyStartNothing();
    void videoCallbacksAfterTheScreenIsGone();
    void detailsShowTheStoredCard();
    void closingTheChain_data();
    void closingTheChain();
    void pageLinks_data();
    void pageLinks();
    void rendersScreens();

private:
    /// The plans over the root screen, loaded and settled.
    BusinessPlanController* openPlans();
    /// Opens plan `index` and, when asked, its card choice.
    BankCardDetailsController* openDetails(BusinessPlanController* plans, int index);
    // Taps the details' upgrade button and returns the card choice it presented. A null details
    // gives null, so openChoice(openDetails(...)) can be chained and checked once.
    StartupBankController* openChoice(BankCardDetailsController* details);

    // The one game window, built once for the whole run.
    std::unique_ptr<GameWindow> m_stage;
    // Handed to the plans or the choice by the tests that want to control when videos answer.
    FakeVideos m_videos;
    // The screen on top right after init, the opener every chain is presented over. It is a
    // QPointer so tests can check that it survives.
    QPointer<Screen> m_root;
};

void TestPlansScreens::initTestCase()
{
    // The window is built once here; each test only opens and closes it.
    m_stage = std::make_unique<GameWindow>(story);
}

void TestPlansScreens::init()
{
    m_stage->open();
    // loggedEvents then counts only this test's events.
    QFile::remove(Analytics::logFilePath());
    // Drops counts and held callbacks left by the previous test.
    m_videos = FakeVideos();
    m_root = m_stage->top();
}

void TestPlansScreens::cleanup()
{
    m_stage->close();
}

BusinessPlanController* TestPlansScreens::openPlans()
{
    // Every screen here is presented with false as the second argument and settled before it is
    // used.
    auto* plans = new BusinessPlanController(m_stage->game());
    // Routes the whole chain's videos through m_videos.
    plans->setRewardedVideos(&m_videos);
    // Empty terms and privacy addresses; pageLinks covers the links.
    plans->setPageAddresses(QString(), QString());
    m_root->present(plans, false);
    settle();
    return plans;
}

BankCardDetailsController* TestPlansScreens::openDetails(BusinessPlanController* plans, int index)
{
    // Drags one page at a time until the plans reach index, at most 8 drags, so a pager that stops
    // moving cannot hang the loop. Index 4 takes four drags.
    for (int turns = 0; plans->currentPage() < index && turns < 8; ++turns) {
        dragPages(m_stage->window(), -250);
        settle();
    }
    // Cells are matched by plan, not by order. An index past the plans finds no match and the
    // method returns null.
    const QList<BusinessPlanCell*> cells =
        plans->findChildren<BusinessPlanCell*>(QStringLiteral("cell_card"));
    for (BusinessPlanCell* cell : cells) {
        if (index < int(plans->plans().size()) && cell->plan() == plans->plans().at(index)) {
            // The learn button presents the details, which cardDetails then returns.
            m_stage->tap(UiTest::child<QWidget>(cell, "button_learn"));
            settle();
            return plans->cardDetails();
        }
    }
    return nullptr;
}

StartupBankController* TestPlansScreens::openChoice(BankCardDetailsController* details)
{
    if (!details)
        return nullptr;
    m_stage->tap(UiTest::child<QWidget>(details, "button_upgrade"));
    settle();
    return details->cardChoice();
}

// Columns: the stored card ("-": none) and the plan ids offered in page order. A held classic card
// gives the same five plans as none. A held higher card replaces its tier's plan with itself and
// drops the lower tiers, e.g. gold-rose gives gold-rose, platinum-dark, black-dark, private-light.
// An id with the wrong case is treated like no card.
void TestPlansScreens::plansForStoredCard_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("plans");

    QTest::newRow("nothing") << "-"
                             << QStringList{"classic-blue", "gold-white", "platinum-dark", "black-dark",
                                            "private-light"};
    QTest::newRow("classic red") << "classic-red"
                                 << QStringList{"classic-blue", "gold-white", "platinum-dark", "black-dark",
                                                "private-light"};
    QTest::newRow("gold rose") << "gold-rose"
                               << QStringList{"gold-rose", "platinum-dark", "black-dark", "private-light"};
    QTest::newRow("platinum light") << "platinum-light"
                                    << QStringList{"platinum-light", "black-dark", "private-light"};
    QTest::newRow("black black") << "black-black" << QStringList{"black-black", "private-light"};
    QTest::newRow("private gold") << "private-gold" << QStringList{"private-gold"};
    QTest::newRow("not an identifier")
        << "gold-Rose"
        << QStringList{"classic-blue", "gold-white", "platinum-dark", "black-dark", "private-light"};
}

void TestPlansScreens::plansForStoredCard()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, plans);
    // Stored before the plans open, since the plans read the chosen card when they are built.
    StorageManager::shared().setChosenCard(stored(chosen));
    BusinessPlanController* screen = openPlans();

    QCOMPARE(ids(screen->plans()), plans);
    auto* dots = UiTest::child<PageControl>(screen, "pageControl");
    QVERIFY(dots);
    // One dot per plan, with the first page current.
    QCOMPARE(dots->numberOfPages(), int(plans.size()));
    QCOMPARE(dots->currentPage(), 0);
    // Each page shows its plan: the card drawn, its name and limit.
    const QList<BusinessPlanCell*> cells =
        screen->findChildren<BusinessPlanCell*>(QStringLiteral("cell_card"));
    QCOMPARE(int(cells.size()), int(plans.size()));
    for (BusinessPlanCell* cell : cells) {
        // Cells sit one window width apart, so integer division of x by the width gives the page:
        // a cell at x = 2 × width is page 2.
        const int page = cell->x() / screen->width();
        // Dereferenced without a check because every id in the table is a valid card.
        const Card plan = *Card::fromId(plans.value(page));
        QCOMPARE(cell->plan(), plan);
        QCOMPARE(UiTest::child<UIBankCardView>(cell, "view_card")->type().type, plan);
        QCOMPARE(UiTest::child<Label>(cell, "label_name")->text(), plan.title());
        // The limit uses the locale's grouping, so in an English locale 3500 reads "$3,500".
        QCOMPARE(UiTest::child<Label>(cell, "label_limit")->text(),
                 QStringLiteral("$") + QLocale().toString(plan.creditLimit()));
        // The learn button takes its main colour from the plan's tier.
        QCOMPARE(UiTest::child<UIDefaultButton>(cell, "button_learn")->mainColour(),
                 BusinessPlanCell::buttonColours(plan.tier()).main);
    }
}

// Columns: the horizontal drags in order and the page expected at rest. An 80-point drag turns a
// page and a 30-point one does not. Dragging back from the first page, or past the last of the
// five plans, stays at the end reached.
void TestPlansScreens::paging_data()
{
    QTest::addColumn<QList<int>>("drags");
    QTest::addColumn<int>("page");

    QTest::newRow("one page on") << QList<int>{-250} << 1;
    QTest::newRow("a short drag turns the page") << QList<int>{-80} << 1;
    QTest::newRow("too short to turn") << QList<int>{-30} << 0;
    QTest::newRow("back before the first") << QList<int>{200} << 0;
    QTest::newRow("on and back") << QList<int>{-250, 250} << 0;
    QTest::newRow("past the last") << QList<int>{-250, -250, -250, -250, -250, -250} << 4;
}

void TestPlansScreens::paging()
{
    QFETCH(QList<int>, drags);
    QFETCH(int, page);
    BusinessPlanController* screen = openPlans();
    for (int dx : drags) {
        dragPages(m_stage->window(), dx);
        // The indicator waits for the pages to come to rest.
        UiTest::advance(BusinessPlanController::snapSeconds / 3);
        // Settles after each drag so the next one starts from rest.
        settle();
    }
    QCOMPARE(screen->currentPage(), page);
    // The pages rest exactly on a page: page 1 sits one window width in.
    QCOMPARE(screen->pageOffset(), qreal(page * screen->width()));
    const auto* cells = UiTest::child<QWidget>(screen, "collectionView");
    // Checks what is drawn rather than the state: takes the widget under the middle of the
    // collection view at y 300 and walks up to the cell that holds it.
    QWidget* shown = cells->childAt(cells->width() / 2, 300);
    while (shown && !qobject_cast<BusinessPlanCell*>(shown))
        shown = shown->parentWidget();
    QVERIFY(shown);
    QCOMPARE(static_cast<BusinessPlanCell*>(shown)->plan(), screen->plans().at(page));
}

// Columns: the stored card, the plan index to open, the logged type, the details' title, limit and
// upgrade title, and the price line ("-": none). A held tier shows "Customize" with no price; any
// other tier offers an upgrade for money or ads.
void TestPlansScreens::openingAPlan_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("plan");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("upgrade");
    QTest::addColumn<QString>("price"); // "-": none

    QTest::newRow("held gold rose") << "gold-rose" << 0 << "gold"
                                    << "GOLD"
                                    << "$3,500"
                                    << "Customize"
                                    << "-";
    QTest::newRow("private, nothing held") << "-" << 4 << "private"
                                           << "PRIVATE"
                                           << "$500,000"
                                           << "UPGRADE TO PRIVATE BANKING"
                                           << "for $250,000 or 150 ads";
    QTest::newRow("classic") << "-" << 0 << "classic"
                             << "CLASSIC"
                             << "$500"
                             << "UPGRADE TO CLASSIC"
                             << "for $1,500 or 10 ads";
}

void TestPlansScreens::openingAPlan()
{
    QFETCH(QString, chosen);
    QFETCH(int, plan);
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, limit);
    QFETCH(QString, upgrade);
    QFETCH(QString, price);

    StorageManager& s = StorageManager::shared();
    s.setChosenCard(stored(chosen));
    // Money, subscribers and stability are stored so the Tapped Plan event's fields can be
    // checked.
    s.setMoney(700);
    s.setSubscribers(8);
    s.setStability(3);
    BusinessPlanController* screen = openPlans();
    BankCardDetailsController* details = openDetails(screen, plan);
    QVERIFY(details);
    // The details are presented over the plans and are now the top screen.
    QCOMPARE(m_stage->top(), static_cast<Screen*>(details));
    QCOMPARE(screen->openedPlan(), plan);
    QCOMPARE(details->card(), screen->plans()[plan]);

    // Opening one plan logs exactly one Tapped Plan event, whose type is the tier name in lower
    // case.
    const QList<QJsonObject> events = loggedEvents(QStringLiteral("Tapped Plan"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].value(QLatin1String("type")).toString(), type);
    QCOMPARE(events[0].value(QLatin1String("money")).toInteger(), qint64(700));
    QCOMPARE(events[0].value(QLatin1String("subscribers")).toInteger(), qint64(8));
    QCOMPARE(events[0].value(QLatin1String("stability")).toInteger(), qint64(3));

    QCOMPARE(UiTest::child<Label>(details, "label_title")->text(), title);
    QCOMPARE(UiTest::child<Label>(details, "label_limit")->text(), limit);
    QCOMPARE(UiTest::child<Label>(details, "label_description")->text(), details->card().description());
    auto* button = UiTest::child<UIUpgradeButton>(details, "button_upgrade");
    QCOMPARE(button->title(), upgrade);
    QCOMPARE(button->showsPrice(), price != QLatin1String("-"));
    if (button->showsPrice())
        QCOMPARE(button->priceText(), price);
    // The money badge shows the stored money, 700 as "$700".
    QCOMPARE(UiTest::child<DataView>(details, "view_money")->text(), QStringLiteral("$700"));
}

// Columns: the previewed card, the colours offered, the index that carries the ring, and whether
// the tabs show. Plastic cards offer their own tier and those above: mid(3) starts at the gold
// colours, so gold-rose is at index 1; mid(9) starts at black, so black-deepBlue is at 2. A
// private card offers only private colours, with no tabs and the metal material.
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
    // Opened on its own over the root, outside a chain.
    auto* choice = new StartupBankController(m_stage->game(), previewed);
    m_root->present(choice, false);
    settle();

    QCOMPARE(ids(choice->colourChoices()), choices);
    QCOMPARE(choice->currentMaterial(), tabs ? CardMaterial::plastic : CardMaterial::metal);
    // The tab strip shows only for plastic cards.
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

// From Classic blue: a colour, then the material tab and its two materials, then back to colours,
// checking what each tap previews.
void TestPlansScreens::choiceTabsAndMaterials()
{
    auto* choice = new StartupBankController(m_stage->game(), Cards::Classic::blue);
    m_root->present(choice, false);
    settle();
    auto* tabs = UiTest::child<ChoiceStrip>(choice, "collectionView_option");
    auto* strip = UiTest::child<ChoiceStrip>(choice, "collectionView_choice");
    QVERIFY(tabs && strip);

    // Taps red so the material steps can show that the preview holds across a tab change.
    m_stage->tap(strip->cells()[2]); // Classic red
    settle();
    m_stage->tap(tabs->cells()[1]); // material
    settle();
    QCOMPARE(choice->currentAppearance(), CardAppearance::material);
    // The material tab offers two cells, plastic and metal.
    QCOMPARE(int(strip->cells().size()), 2);
    QCOMPARE(choice->previewedCard(), Card(Cards::Classic::red)); // a tab changes no preview

    m_stage->tap(strip->cells()[1]); // metal
    settle();
    QCOMPARE(choice->currentMaterial(), CardMaterial::metal);
    // Metal previews a Private card, Private light.
    QCOMPARE(choice->previewedCard(), Card(Cards::Private::light));
    m_stage->tap(strip->cells()[0]); // plastic: the lowest tier offered
    settle();
    // Back to plastic previews Classic blue, not the red chosen before.
    QCOMPARE(choice->previewedCard(), Card(Cards::Classic::blue));

    m_stage->tap(strip->cells()[1]); // metal again, then back to colours
    settle();
    m_stage->tap(tabs->cells()[0]);
    settle();
    QCOMPARE(choice->currentAppearance(), CardAppearance::color);
    // With metal chosen, the colour tab lists only the private colours.
    QCOMPARE(ids(choice->colourChoices()), (QStringList{"private-light", "private-dark", "private-gold"}));
    m_stage->tap(strip->cells()[2]);
    settle();
    QCOMPARE(choice->previewedCard(), Card(Cards::Private::gold));
    // The colour tab scrolls to the previewed colour.
    m_stage->tap(tabs->cells()[1]);
    settle();
    m_stage->tap(tabs->cells()[0]);
    settle();
    // Leaving and coming back to colours centres the strip on the previewed swatch, index 2, not
    // on the first.
    QCOMPARE(strip->offset(), strip->centringOffset(2));
}

// Columns: the previewed card, the stored card, money and purchased money before, whether the card
// is taken, both sums after, whether a price shows and the Tapped Plan is logged, and whether the
// videos button shows. In these rows gold costs 2750: with 1000 and 2000, money falls to 0 and
// purchased money to 250. With 100 and 2000 the 2100 falls short and nothing changes. Another card
// of the held tier is free.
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
    // The debt in money stays there; purchased money pays the price.
    QTest::newRow("negative money") << "gold-gold"
                                    << "-" << qint64(-500) << qint64(5000) << true << qint64(-500)
                                    << qint64(2250) << true << true;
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
    // Money and purchased money are separate sums, and the price is taken from money first.
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    const Card previewed = *Card::fromId(card);
    auto* choice = new StartupBankController(m_stage->game(), previewed);
    // Counts the choice's own reports of a taken card.
    QSignalSpy chosenSpy(choice, &StartupBankController::didChoseCreditCard);
    // Lets the test see whether the choice was deleted after the tap.
    QPointer<StartupBankController> alive(choice);
    m_root->present(choice, false);
    settle();
    QCOMPARE(UiTest::child<QWidget>(choice, "button_rewarded")->isVisible(), videosShown);
    QCOMPARE(UiTest::child<QWidget>(choice, "label_or")->isVisible(), videosShown);

    auto* button = UiTest::child<UIUpgradeButton>(choice, "button_upgrade");
    QCOMPARE(button->showsPrice(), tappedPlan);
    // The button's lines dim to half only when a price shows and cannot be paid.
    QCOMPARE(button->linesAlpha(), taken || !tappedPlan ? 1.0 : 0.5);
    m_stage->tap(button);
    // Checked straight after the tap, before settle, so the charge is immediate.
    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    // "-" reads as no stored card: the previewed card is stored when taken, otherwise the stored
    // card stays as it was.
    QCOMPARE(s.chosenCard().value_or(QStringLiteral("-")), taken ? card : chosen);
    QCOMPARE(loggedEvents(QStringLiteral("Tapped Plan")).size(), tappedPlan ? 1 : 0);
    QCOMPARE(chosenSpy.count(), taken ? 1 : 0);
    // The shake runs exactly when the card is not taken; it is checked before settle, which runs
    // animations out.
    QCOMPARE(Animator::shared().isRunning(button, QStringLiteral("shake")), !taken);
    settle();
    // A taken card closes the choice back to the root; a refused one leaves the choice on top.
    QCOMPARE(alive.isNull(), taken);
    if (!taken)
        QCOMPARE(m_stage->top(), static_cast<Screen*>(choice));
    else
        QCOMPARE(m_stage->top(), m_root.data());
}

// A gold card earned with two rewarded videos, with only 50 in money.
void TestPlansScreens::takeForVideos()
{
    StorageManager& s = StorageManager::shared();
    s.setChosenCard(QStringLiteral("classic-red"));
    s.setMoney(50);
    // Two videos are still owed for the Gold tier.
    s.setRewardedAds(Cards::Tier::Gold, 2);
    BusinessPlanController* plans = openPlans();
    QSignalSpy plansChosen(plans, &BusinessPlanController::didChoseCreditCard);
    // Plan 1 with a held classic card is gold-white.
    StartupBankController* choice = openChoice(openDetails(plans, 1));
    QVERIFY(choice);
    QCOMPARE(choice->previewedCard(), Card(Cards::Gold::white));
    // Opening the choice starts one load at once.
    QCOMPARE(m_videos.loads, 1);
    auto* watch = UiTest::child<WatchAdsButton>(choice, "button_rewarded");
    QCOMPARE(watch->adsAmount(), qint64(2));
    QCOMPARE(watch->title(), WatchAdsButton::titleFor(2));

    // The load completes, so the tap shows the video.
    m_videos.finishLoad();
    m_stage->tap(watch);
    QCOMPARE(m_videos.shows, 1);
    // One watched video lowers the Gold count by one, updates the button title and starts the next
    // load.
    m_videos.watch(1);
    QCOMPARE(s.rewardedAds(Cards::Tier::Gold), qint64(1));
    QCOMPARE(choice->adsAmount(), qint64(1));
    QCOMPARE(watch->title(), WatchAdsButton::titleFor(1));
    QCOMPARE(m_videos.loads, 2); // the next one
    QCOMPARE(s.chosenCard().value_or(QStringLiteral("-")), QStringLiteral("classic-red"));

    m_videos.finishLoad();
    m_stage->tap(watch);
    // The second video brings the count to 0 and earns the card.
    m_videos.watch(1);
    // Earned: stored without a charge, the chain closed back to its opener.
    QCOMPARE(s.chosenCard().value_or(QStringLiteral("-")), QStringLiteral("gold-white"));
    QCOMPARE(s.money(), qint64(50));
    QCOMPARE(s.rewardedAds(Cards::Tier::Gold), qint64(0));
    const QList<QJsonObject> events = loggedEvents(QStringLiteral("Purchased Card"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].value(QLatin1String("type")).toString(), QStringLiteral("gold"));
    QCOMPARE(plansChosen.count(), 1);
    settle();
    QCOMPARE(m_stage->top(), m_root.data());
    // Still two loads: no further video is loaded once the card is earned.
    QCOMPARE(m_videos.loads, 2);
}

void TestPlansScreens::videosComeFromTheSharedClient()
{
    // The chain opened with no videos handed in, as the game would open it:
    // the card choice plays the shared rewarded ads, as the customisation does.
    FakeRewardedAds ads;
    StorageManager& s = StorageManager::shared();
    s.setChosenCard(QStringLiteral("classic-red"));
    s.setMoney(50);
    s.setRewardedAds(Cards::Tier::Gold, 2);
    auto* plans = new BusinessPlanController(m_stage->game());
    plans->setPageAddresses(QString(), QString());
    m_root->present(plans, false);
    settle();
    QSignalSpy plansChosen(plans, &BusinessPlanController::didChoseCreditCard);
    StartupBankController* choice = openChoice(openDetails(plans, 1));
    QVERIFY(choice);
    // The load must use the ad unit the app config gives for the gold tier.
    const QString unit = AppConfig::shared().rewardedAdUnit(QStringLiteral("gold"));
    QCOMPARE(ads.loads(), QStringList{unit});
    auto* watch = UiTest::child<WatchAdsButton>(choice, "button_rewarded");
    QVERIFY(watch);

    // The tap presents a video with no finishLoad from the test, and the reward is counted at
    // once.
    m_stage->tap(watch);
    QCOMPARE(ads.presentations(), 1);
    QCOMPARE(m_stage->top(), choice); // no "not ready" alert
    QCOMPARE(s.rewardedAds(Cards::Tier::Gold), qint64(1));
    QCOMPARE(watch->adsAmount(), qint64(1));
    // The next load appears only after settle, not during the tap.
    settle();
    QCOMPARE(ads.loads(), (QStringList{unit, unit})); // the next one

    m_stage->tap(watch);
    QCOMPARE(ads.presentations(), 2);
    // The second video earns gold-white without touching the 50 in money, and the plans report the
    // card once.
    QCOMPARE(s.chosenCard().value_or(QStringLiteral("-")), QStringLiteral("gold-white"));
    QCOMPARE(s.money(), qint64(50));
    QCOMPARE(plansChosen.count(), 1);
    settle();
    QCOMPARE(m_stage->top(), m_root.data());
}

void TestPlansScreens::videoTapsWhileBusyStartNothing()
{
    // Opened on its own with m_videos, so the test controls every load and show.
    auto* choice = new StartupBankController(m_stage->game(), Cards::Black::dark);
    choice->setRewardedVideos(&m_videos);
    m_root->present(choice, false);
    settle();
    auto* watch = UiTest::child<WatchAdsButton>(choice, "button_rewarded");

    // Loading: no video yet, the player is told so, nothing else starts.
    m_stage->tap(watch);
    QCOMPARE(m_videos.shows, 0);
    QCOMPARE(m_videos.loads, 1);
    Screen* alert = m_stage->top();
    QVERIFY(alert != choice);
    QCOMPARE(alert->objectName(), QStringLiteral("alert"));
    QCOMPARE(UiTest::child<Label>(alert, "alert_title")->text(), text("rewardedAd_notReady"));
    // Settled before tapping the alert's button, which closes it.
    settle();
    m_stage->tap(UiTest::child<QWidget>(alert, "alert_button"));
    settle();

    // A load that failed: the next tap says so again and tries once more.
    m_videos.finishLoad(QStringLiteral("no fill"));
    m_stage->tap(watch);
    QCOMPARE(m_videos.loads, 2);
    QCOMPARE(m_videos.shows, 0);
    settle();
    m_stage->tap(UiTest::child<QWidget>(m_stage->top(), "alert_button"));
    settle();

    m_videos.finishLoad();
    m_stage->tap(watch);
    // A second tap while the first video plays starts neither a show nor a load.
    m_stage->tap(watch); // while it plays
    QCOMPARE(m_videos.shows, 1);
    QCOMPARE(m_videos.loads, 2);

    // A video that cannot be shown says so and loads another.
    RewardedVideos::Shown shown = std::exchange(m_videos.shown, {});
    shown.failed(QStringLiteral("no fill"));
    QCOMPARE(m_videos.loads, 3);
    // A failed show starts a third load and counts no ad: the Black count reads 75.
    QCOMPARE(StorageManager::shared().rewardedAds(Cards::Tier::Black), qint64(75));
}

void TestPlansScreens::videoCallbacksAfterTheScreenIsGone()
{
    StorageManager& s = StorageManager::shared();
    // One video short of a Platinum card, so a single reward would earn it.
    s.setRewardedAds(Cards::Tier::Platinum, 1);
    auto* choice = new StartupBankController(m_stage->game(), Cards::Platinum::light);
    choice->setRewardedVideos(&m_videos);
    QPointer<StartupBankController> alive(choice);
    m_root->present(choice, false);
    settle();
    m_videos.finishLoad();
    m_stage->tap(UiTest::child<QWidget>(choice, "button_rewarded"));
    // The show's callbacks are kept past the screen's lifetime.
    RewardedVideos::Shown shown = std::exchange(m_videos.shown, {});
    // The back button closes the choice while its video is still playing.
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
    // The second choice's load is taken unanswered and completed only after the choice is gone.
    RewardedVideos::Loaded late = std::exchange(m_videos.pendingLoad, {});
    QVERIFY(late);
    m_stage->tap(UiTest::child<QWidget>(another, "button_back"));
    settle();
    QVERIFY(anotherAlive.isNull());
    late(QString());
    // A late load neither shows a video nor puts an alert on top.
    QCOMPARE(m_videos.shows, 1);
    QCOMPARE(m_stage->top(), m_root.data());
}

void TestPlansScreens::detailsShowTheStoredCard()
{
    // 3000 covers gold's 2750 with 250 left.
    StorageManager::shared().setMoney(3000);
    BusinessPlanController* plans = openPlans();
    BankCardDetailsController* details = openDetails(plans, 1); // Gold white
    QVERIFY(details);
    StartupBankController* choice = openChoice(details);
    QVERIFY(choice);
    auto* strip = UiTest::child<ChoiceStrip>(choice, "collectionView_choice");
    // Index 1 of the gold colours is gold-rose, a colour other than the plan's gold-white.
    m_stage->tap(strip->cells()[1]); // Gold rose
    settle();
    // What the details show as the chain reports the card.
    QString shown, described, title;
    // Records the details at the moment the plans report the card, before the chain closes.
    const QMetaObject::Connection watching =
        connect(plans, &BusinessPlanController::didChoseCreditCard, this, [&] {
            shown = details->shownCard().id();
            described = details->card().id();
            title = UiTest::child<Label>(details, "label_title")->text();
        });
    m_stage->tap(UiTest::child<QWidget>(choice, "button_upgrade"));
    // The lambda holds references to locals of this function, so it is disconnected before they go
    // out of scope.
    disconnect(watching);
    QCOMPARE(shown, QStringLiteral("gold-rose"));
    // The details' plan stays gold-white while the card they show is the one stored.
    QCOMPARE(described, QStringLiteral("gold-white"));
    QCOMPARE(title, QStringLiteral("GOLD"));
    // 3000 − 2750 = 250.
    QCOMPARE(StorageManager::shared().money(), qint64(250));
    // The plans the chain closes on already start with the card taken.
    QCOMPARE(ids(plans->plans()), (QStringList{"gold-rose", "platinum-dark", "black-dark", "private-light"}));
}

// Columns: how the chain is closed, which screen is left on top (see the comment on left), and how
// many times the plans report a card. A taken card or a close of the plans reports once, also with
// a second click during the close; a back or close lower in the chain, or the money badge, reports
// nothing.
void TestPlansScreens::closingTheChain_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("left"); // 0: the opener on top, 1: plans, 2: details
    QTest::addColumn<int>("reports");

    QTest::newRow("card taken") << "take" << 0 << 1;
    QTest::newRow("money badge") << "badge" << 0 << 0;
    QTest::newRow("money badge twice") << "badge twice" << 0 << 0;
    QTest::newRow("details closed") << "details close" << 1 << 0;
    QTest::newRow("choice back") << "choice back" << 2 << 0;
    QTest::newRow("plans closed") << "plans close" << 0 << 1;
    QTest::newRow("plans closed during a close") << "plans close twice" << 0 << 1;
}

void TestPlansScreens::closingTheChain()
{
    QFETCH(QString, how);
    QFETCH(int, left);
    QFETCH(int, reports);

    // 5000 pays for the classic card, so the take case succeeds.
    StorageManager::shared().setMoney(5000);
    BusinessPlanController* plans = openPlans();
    QPointer<BusinessPlanController> plansAlive(plans);
    QSignalSpy reported(plans, &BusinessPlanController::didChoseCreditCard);
    // Held as QPointers so the end can check which screens were deleted.
    QPointer<BankCardDetailsController> details(openDetails(plans, 0));
    QVERIFY(details);
    QPointer<StartupBankController> choice(openChoice(details));
    QVERIFY(choice);

    if (how == QLatin1String("take")) {
        m_stage->tap(UiTest::child<QWidget>(choice, "button_upgrade"));
        // The details show the stored card as the chain closes.
        QCOMPARE(StorageManager::shared().chosenCard().value_or(QStringLiteral("-")),
                 QStringLiteral("classic-blue"));
    } else if (how.startsWith(QLatin1String("badge"))) {
        m_stage->tap(UiTest::child<QWidget>(choice, "button_back"));
        settle();
        // The money badge on the details closes the whole chain down to the root.
        auto* badge = UiTest::child<QWidget>(details, "view_money");
        m_stage->tap(badge);
        // A close that arrives while the chain slides away joins that close.
        if (how.endsWith(QLatin1String("twice")) && plansAlive)
            QTest::mouseClick(UiTest::child<QWidget>(plansAlive, "button_close"), Qt::LeftButton);
    } else if (how == QLatin1String("details close")) {
        m_stage->tap(UiTest::child<QWidget>(choice, "button_back"));
        settle();
        m_stage->tap(UiTest::child<QWidget>(details, "button_close"));
    } else if (how == QLatin1String("choice back")) {
        m_stage->tap(UiTest::child<QWidget>(choice, "button_back"));
    } else {
        // Closes the two upper screens directly to reach the plans' close button with the plans on
        // top.
        choice->dismiss(false);
        details->dismiss(false);
        settle();
        auto* close = UiTest::child<QWidget>(plans, "button_close");
        m_stage->tap(close);
        if (how.endsWith(QLatin1String("twice")))
            QTest::mouseClick(close, Qt::LeftButton);
    }
    settle();

    // Never past the opener: it stays on the window, presenting at most the chain.
    QVERIFY(m_root);
    QVERIFY(m_root->isVisible());
    QCOMPARE(reported.count(), reports);
    // Indexed by left: 0 the root, 1 the plans, 2 the details. Entries for deleted screens read
    // null, but only the one at left is compared.
    const QList<Screen*> expected = {m_root.data(), plansAlive.data(), details.data()};
    QCOMPARE(m_stage->top(), expected[left]);
    // The plans survive only when left is 1 or 2, the details only when left is 2, and the choice
    // is always gone.
    QCOMPARE(plansAlive.isNull(), left == 0);
    QCOMPARE(details.isNull(), left < 2);
    QVERIFY(choice.isNull());
}

// Columns: the terms address, the link button tapped, and the address expected to open ("-":
// none). Only the secure web address opens; an empty, plain http or file address, or the privacy
// link with its address unset, opens nothing.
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

    // Details built directly with a card and the terms address under test, outside a chain.
    auto* details = new BankCardDetailsController(m_stage->game());
    details->setCard(Cards::Gold::white);
    details->setPageAddresses(terms, QString());
    m_root->present(details, false);
    settle();
    auto* links = UiTest::child<PageLinksRow>(details, "view_links");
    QVERIFY(links);
    QList<QUrl> urls;
    // The opener is replaced so tapped addresses are only recorded; returning true reports each as
    // opened.
    links->setOpener([&urls](const QUrl& url) {
        urls << url;
        return true;
    });
    QSignalSpy unavailable(links, &PageLinksRow::pageUnavailable);
    // The button name is converted for the child lookup.
    m_stage->tap(UiTest::child<QWidget>(links, button.toLatin1().constData()));
    if (opened == QLatin1String("-")) {
        QVERIFY(urls.isEmpty());
        QCOMPARE(unavailable.count(), 1);
        // The control says why nothing opened.
        Screen* alert = m_stage->top();
        QCOMPARE(alert->objectName(), QStringLiteral("alert"));
        // A refused link puts an alert on top whose message is the localized link_notSet.
        QCOMPARE(UiTest::child<Label>(alert, "alert_message")->text(), text("link_notSet"));
    } else {
        QCOMPARE(urls, QList<QUrl>{QUrl(opened)});
        QCOMPARE(unavailable.count(), 0);
        // An opened link leaves the details on top with no alert.
        QCOMPARE(m_stage->top(), static_cast<Screen*>(details));
    }
}

void TestPlansScreens::rendersScreens()
{
    StorageManager& s = StorageManager::shared();
    // A large sum makes the details' money badge wide, for the overlap check further down.
    s.setMoney(12000);
    s.setChosenCard(QStringLiteral("gold-rose"));
    BusinessPlanController* plans = openPlans();
    Window* window = m_stage->window();
    QImage shot(UiTest::saveScreenshot(window, QStringLiteral("plans-business-plans")));
    // The screenshot covers exactly the window.
    QCOMPARE(shot.size(), window->size());
    // The first page's card, drawn where its view is.
    auto* card = plans->findChildren<BusinessPlanCell*>(QStringLiteral("cell_card")).value(0)->cardView();
    // A point 8 in from the card view's bottom-left corner, in window coordinates.
    const QPoint cardMiddle = card->mapTo(window, QPoint(8, card->height() - 8));
    // The same point in the card's own picture, scaled by its device pixel ratio because the
    // picture is in device pixels.
    const QColor rose = card->picture().toImage().pixelColor(
        8 * card->picture().devicePixelRatio(), (card->height() - 8) * card->picture().devicePixelRatio());
    // The window must show the card's colour there, red within 8 of the picture.
    QVERIFY2(std::abs(shot.pixelColor(cardMiddle).red() - rose.red()) < 8,
             qPrintable(shot.pixelColor(cardMiddle).name()));
    // The current page's dot is blue.
    auto* dots = UiTest::child<PageControl>(plans, "pageControl");
    const QColor dot = shot.pixelColor(dots->mapTo(window, dots->dotRect(0).center()));
    // The current dot: blue within 20 of full and red low.
    QVERIFY2(std::abs(dot.blue() - 0xFF) < 20 && dot.red() < 0x50, qPrintable(dot.name()));

    // With gold-rose held, plan 1 is platinum-dark.
    BankCardDetailsController* details = openDetails(plans, 1);
    QVERIFY(details);
    shot = QImage(UiTest::saveScreenshot(window, QStringLiteral("plans-card-details")));
    auto* button = UiTest::child<UIUpgradeButton>(details, "button_upgrade");
    QCOMPARE(button->title(), QStringLiteral("UPGRADE TO PLATINUM"));
    // A wide money badge leaves the title clear.
    QVERIFY(!UiTest::child<QWidget>(details, "label_title")
                 ->geometry()
                 .intersects(UiTest::child<QWidget>(details, "view_money")->geometry()));
    // The background runs dark to darker; the upgrade button is Platinum dark.
    QVERIFY(shot.pixelColor(2, 2).blue() > shot.pixelColor(2, window->height() - 2).blue());
    const QColor face = shot.pixelColor(button->mapTo(window, QPoint(6, 6)));
    // The upgrade button's face must have red within 12 of the expected shade.
    QVERIFY2(std::abs(face.red() - 0x25) < 12, qPrintable(face.name()));

    StartupBankController* choice = openChoice(details);
    QVERIFY(choice);
    shot = QImage(UiTest::saveScreenshot(window, QStringLiteral("plans-card-choice")));
    auto* strip = UiTest::child<ChoiceStrip>(choice, "collectionView_choice");
    auto* first = strip->cell<ColorChoiceCell>(0);
    QVERIFY(first);
    // The first swatch (Platinum dark) sits in the middle of the window.
    const QPoint swatch = first->mapTo(window, QPoint(25, 18));
    QVERIFY2(std::abs(swatch.x() - window->width() / 2) <= 1, qPrintable(QString::number(swatch.x())));
    // The first swatch is the dark Platinum colour, so its red stays low.
    QVERIFY2(shot.pixelColor(swatch).red() < 0x40, qPrintable(shot.pixelColor(swatch).name()));
    QCOMPARE(UiTest::child<Label>(choice, "label_title")->text(), text("yourCreditCard"));
}

// Generates the test executable's main. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestPlansScreens)
#include "tst_plans_screens.moc"
