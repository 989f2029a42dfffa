// The infrastructure shop on screen: the front page and its categories, the
// best offer, the product browser with its cards, paging, and purchases from
// the office and for the story, played by taps through the game window.

#include "EventLog.h"
#include "GameWindow.h"
#include "ShopParts.h"
#include "UiTestSupport.h"
#include "bank/UITopUpController.h"
#include "core/Amounts.h"
#include "core/Game.h"
#include "core/Money.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "platform/Strings.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "shop/BestItemCell.h"
#include "shop/ComputerCell.h"
#include "shop/EngineCell.h"
#include "shop/NotEnoughCell.h"
#include "shop/ProductCard.h"
#include "shop/ProductCell.h"
#include "shop/ProductController.h"
#include "shop/ShopCategoryCell.h"
#include "shop/ShopController.h"
#include "shop/TopCell.h"
#include "shop/UICircularUnlockButton.h"
#include "widgets/AlignedImageView.h"
#include "widgets/DataView.h"
#include "widgets/PagingTableView.h"
#include "widgets/PriceLabel.h"
#include "widgets/UINavBar.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using CardState = ShopRules::CardState;
// These declarations let QTest data columns, QSignalSpy arguments and QVariant::value hold these
// types.
Q_DECLARE_METATYPE(ShopRules::CardState)
Q_DECLARE_METATYPE(Product)
Q_DECLARE_METATYPE(std::optional<StoryRules::Applied>)

namespace {

// Passages named as the bundled string table names the shop's passages and
// the follow-ups of purchases.
const char* story = R"([
 {"name": "Start of the way", "text": "Zav: Hello.", "links": [{"name": "On", "link": "Shopping list"}]},
 {"name": "Shopping list", "text": "Buy what you need.", "links": [{"name": "Done", "link": "Done shopping?"}]},
 {"name": "Done shopping?", "text": "All four?", "links": []},
 {"name": "Bargain computers", "text": "Cheap.", "links": []},
 {"name": "Solid computers", "text": "Solid.", "links": []},
 {"name": "Dream computers", "text": "Dreamy.", "links": []},
 {"name": "Starter engine", "text": "An engine.", "links": []},
 {"name": "Workhorse engine", "text": "An engine.", "links": []},
 {"name": "Flagship engine", "text": "<<set $subscribers= 5>>A fine engine.", "links": []},
 {"name": "Modest servers", "text": "Servers.", "links": []},
 {"name": "Sensible servers", "text": "Servers.", "links": []},
 {"name": "Mighty servers", "text": "Servers.", "links": []},
 {"name": "Budget hosting", "text": "Hosting.", "links": []},
 {"name": "Steady hosting", "text": "Hosting.", "links": []},
 {"name": "Premium hosting", "text": "Hosting.", "links": []},
 {"name": "Light engine", "text": "An engine.", "links": []},
 {"name": "Enterprise engine", "text": "An engine.", "links": []},
 {"name": "Pro engine", "text": "<<set $subscribers= 5>>A fine engine.", "links": []},
 {"name": "IT-Light engine", "text": "An engine.", "links": []},
 {"name": "IT-Enterprise engine", "text": "An engine.", "links": []},
 {"name": "IT-Pro engine", "text": "An engine.", "links": []},
 {"name": "Small servers", "text": "Servers.", "links": []},
 {"name": "Medium servers", "text": "Servers.", "links": []},
 {"name": "Large servers", "text": "Servers.", "links": []},
 {"name": "Low hosting", "text": "Hosting.", "links": []},
 {"name": "Average hosting", "text": "Hosting.", "links": []},
 {"name": "High hosting", "text": "Hosting.", "links": []}
])";

// Turns a UTF-8 literal into a QString.
QString str(const char* text)
{
    return QString::fromUtf8(text);
}

// The one shared StorageManager that every test writes before opening the shop and reads
// afterwards.
StorageManager& state()
{
    return StorageManager::shared();
}

// Maps the category numbers used in the data rows, 0 to 3, to their storage keys.
const QString& keyOf(int category)
{
    static const QString* keys[] = {&StorageKeys::computer, &StorageKeys::engine, &StorageKeys::cloudServer,
                                    &StorageKeys::hosting};
    return *keys[category];
}

// A plain screen that stands for the one opening the shop (the game screen).
class Opener : public Screen {
public:
    // The object name lets the opener be recognised among the navigator's screens.
    Opener() { setObjectName(QStringLiteral("opener")); }
};

// How many pixels of a picture differ clearly from a colour.
[[maybe_unused]] int pixelsUnlike(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) >
                     60;
        }
    }
    return count;
}

} // namespace

// Plays the shop through one GameWindow built from the story text. Each test pushes an Opener and
// then a ShopController, and drives them with taps, wheel turns and drags in the window.
class TestShop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cardStates_data();
    void cardStates();
    void purchasedCardTakesNoTaps();
    void reusedCardShowsItsNewProduct_data();
    void reusedCardShowsItsNewProduct();
    void cardsFollowAPurchase();
    void officePurchase_data();
    void officePurchase();
    void storyPurchase_data();
    void storyPurchase();
    void categorySwitching_data();
    void categorySwitching();
    void storyShopChargesOtherCategories();
    void categoriesMoveWithTheMouseWheel();
    void bestOffer_data();
    void bestOffer();
    void bestOfferOpensTheBrowser_data();
    void bestOfferOpensTheBrowser();
    void arrows_data();
    void arrows();
    void fadingArrowTakesNoTaps();
    void swipes_data();
    void swipes();
    void moneyBadgesFollowPurchases();
    void unlockButtonLooks_data();
    void unlockButtonLooks();
    void unlockButtonPress();
    void buttonSitsAboveTheHomeBar_data();
    void buttonSitsAboveTheHomeBar();
    void notEnoughCell();
    void frontPageScreenshots_data();
    void frontPageScreenshots();
    void browserScreenshots_data();
    void browserScreenshots();

private:
    /// The shop pushed on an opener screen, as a presenter opens it.
    ShopController* openShop(int category, bool openedByStory);
    /// Taps the category tile of a category on the front page.
    void tapCategory(ShopController* shop, int category);

    // Built once for the run with the story passages and reopened before each test.
    std::unique_ptr<GameWindow> m_stage;
    // Set by openShop and reset in cleanup, so a test that opens no shop sees null rather than an
    // earlier test's screen.
    Opener* m_opener = nullptr;
};

void TestShop::initTestCase()
{
    m_stage = std::make_unique<GameWindow>(story);
}

void TestShop::init()
{
    m_stage->open();
    // Each test starts with an empty event log at the story's first passage, unless it sets
    // another level.
    EventLog::clear();
    state().setCurrentLevel(str("Start of the way"));
}

void TestShop::cleanup()
{
    m_opener = nullptr;
    m_stage->close();
}

ShopController* TestShop::openShop(int category, bool openedByStory)
{
    // The opener goes under the shop, so a story purchase has a screen to return to and can be
    // checked against it.
    m_opener = new Opener;
    m_stage->push(m_opener);
    // The category is the page first shown. openedByStory decides whether purchases move the
    // story.
    auto* shop = new ShopController(m_stage->game(), m_stage->navigator(), category, openedByStory);
    m_stage->push(shop);
    return shop;
}

void TestShop::tapCategory(ShopController* shop, int category)
{
    auto* strip = UiTest::child<TableView>(shop, "collectionView_categories");
    QVERIFY(strip);
    // The strip row of a category's tile comes from TopCell::tilePosition, not from the category
    // number.
    const int position = TopCell::tilePosition(category);
    // The tile is scrolled into view before the tap, so its cell exists and sits under the tapped
    // point.
    strip->scrollToRow(position);
    UiTest::settle();
    m_stage->tap(strip->cellForRowAt(position));
    UiTest::settle();
}

// ---- the cards ---------------------------------------------------------------

void TestShop::cardStates_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("states"); // per card: O offer, P purchased, U unavailable

    // A row's stored text is written under its category's key, and its states string has one
    // letter per product card.
    QTest::newRow("computers, none") << 0 << ""
                                     << "OOO";
    QTest::newRow("computers, medium") << 0 << "medium"
                                       << "OPO";
    // Stored text must match a product exactly: "Medium", "engine+light", "mediumserver" and "Dark
    // Space" own nothing.
    QTest::newRow("computers, Medium") << 0 << "Medium"
                                       << "OOO";
    QTest::newRow("engines, none") << 1 << ""
                                   << "OOOOOOOOO";
    // For engines, owning a card among 0–2 makes cards 3–8 unavailable. Owning card 3 ("engine+
    // light") or card 8 ("engine-pro") makes cards 0–2 unavailable.
    QTest::newRow("engines, engine-advanced") << 1 << "engine-advanced"
                                              << "OPOUUUUUU";
    QTest::newRow("engines, engine+ light") << 1 << "engine+ light"
                                            << "UUUPOOOOO";
    QTest::newRow("engines, engine-pro") << 1 << "engine-pro"
                                         << "UUUOOOOOP";
    QTest::newRow("engines, engine+light") << 1 << "engine+light"
                                           << "OOOOOOOOO";
    // Servers and hostings split as 0–2 and 3–5. Owning a card in one half makes the other half
    // unavailable.
    QTest::newRow("servers, MediumServer") << 2 << "MediumServer"
                                           << "UUUOPO";
    QTest::newRow("servers, AllInOne") << 2 << "AllInOne"
                                       << "POOUUU";
    QTest::newRow("servers, mediumserver") << 2 << "mediumserver"
                                           << "OOOOOO";
    QTest::newRow("hostings, Parazon") << 3 << "Parazon"
                                       << "OOPUUU";
    QTest::newRow("hostings, Low") << 3 << "Low"
                                   << "UUUPOO";
    QTest::newRow("hostings, Dark Space") << 3 << "Dark Space"
                                          << "OOOOOO";
}

void TestShop::cardStates()
{
    QFETCH(int, category);
    QFETCH(QString, stored);
    QFETCH(QString, states);
    // Rows with empty stored text leave the key untouched.
    if (!stored.isEmpty())
        state().setText(keyOf(category), stored);
    ShopController* shop = openShop(category, true);
    ProductController* browser = ShopParts::openBrowser(*m_stage, shop, 0);
    QVERIFY(browser);
    const QList<Product> products = ShopCategories::fromIndex(category)->products();
    // The browser carries the category's whole product list, in order.
    QCOMPARE(browser->products(), products);
    auto* pager = UiTest::child<PagingTableView>(browser, "collectionView");
    QVERIFY(pager);
    // One card per product, so the count must equal the length of the states string.
    QCOMPARE(pager->rowCount(), int(states.size()));
    for (int i = 0; i < states.size(); ++i) {
        auto* card = qobject_cast<ProductCard*>(pager->cellForRowAt(i));
        QVERIFY(card);
        auto* button = UiTest::child<UICircularUnlockButton>(card, "button_unlock");
        QVERIFY(button);
        const QChar expected = states.at(i);
        const CardState shown = card->shownState();
        QCOMPARE(shown, expected == u'P'   ? CardState::Purchased
                        : expected == u'U' ? CardState::Unavailable
                                           : CardState::Offer);
        // Only an offer's button takes taps.
        QCOMPARE(ui::userInteractionEnabled(button), expected == u'O');
        // The price on an offer is the one the purchase charges.
        const QString title = expected == u'P' ? str("Yours")
                              : expected == u'U'
                                  ? str("Unavailable")
                                  : str("Unlock for $") + Amounts::formattedAmount(products[i].price);
        QCOMPARE(button->title(), title);
    }
}

void TestShop::purchasedCardTakesNoTaps()
{
    // Card 1 is owned, and the balance is far above any price, so only the card's state can stop
    // the purchase.
    state().setComputer(str("medium"));
    state().setMoney(1000000);
    ShopController* shop = openShop(0, false);
    QSignalSpy purchased(shop, &ShopController::purchased);
    ProductController* browser = ShopParts::openBrowser(*m_stage, shop, 1);
    QVERIFY(browser);
    auto* button = UiTest::child<UICircularUnlockButton>(ShopParts::shownCard(browser), "button_unlock");
    QVERIFY(button && button->isVisible());
    // The tap goes through the window at the button's centre, so it meets the same hit-testing as
    // a finger.
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(button));
    UiTest::settle();
    // Nothing happened: no new screen, no signal, no charge and no logged event.
    QCOMPARE(m_stage->top(), browser);
    QCOMPARE(purchased.size(), 0);
    QCOMPARE(state().money(), qint64(1000000));
    QVERIFY(EventLog::events().isEmpty());
}

void TestShop::reusedCardShowsItsNewProduct_data()
{
    QTest::addColumn<CardState>("before");
    QTest::newRow("after the purchased look") << CardState::Purchased;
    QTest::newRow("after the unavailable look") << CardState::Unavailable;
}

void TestShop::reusedCardShowsItsNewProduct()
{
    QFETCH(CardState, before);
    EngineCell card;
    // The card is sized to a 390 × 844 phone screen.
    card.resize(390, 844);
    QSignalSpy tapped(&card, &ProductCard::didTapUnlock);
    // Reusing a card first shown as purchased or unavailable leaves its button refusing taps until
    // it is configured again.
    card.configure(ShopCategories::Engine::engine_advanced, before);
    auto* button = UiTest::child<UICircularUnlockButton>(&card, "button_unlock");
    QVERIFY(button);
    QVERIFY(!ui::userInteractionEnabled(button));
    // Reconfiguring as an offer must undo every part of the earlier look: the taps, the flags, the
    // title, the face colour, the tick and the platform picture.
    card.configure(ShopCategories::Engine::engine_basic, CardState::Offer);
    QCOMPARE(card.shownState(), CardState::Offer);
    QVERIFY(ui::userInteractionEnabled(button));
    QVERIFY(!button->isPurchased() && !button->isLocked());
    QCOMPARE(button->title(), str("Unlock for $10,000"));
    QCOMPARE(button->faceColors().constFirst(), QColor(0x01, 0x50, 0xEE));
    QVERIFY(UiTest::child<ImageView>(button, "imageView_icon")->isHidden());
    QCOMPARE(UiTest::child<ImageView>(&card, "imageView_icon_console")->image(),
             str("images_platform_console_inActive"));
    // A click on the restored offer emits didTapUnlock exactly once.
    button->click();
    QCOMPARE(tapped.size(), 1);
}

void TestShop::cardsFollowAPurchase()
{
    // A better computer after a cheaper one: the cheaper card is for sale again.
    state().setComputer(str("medium"));
    // The balance of 200,000 covers the third computer's $150,000.
    state().setMoney(200000);
    ShopController* shop = openShop(0, false);
    ProductController* browser = ShopParts::openBrowser(*m_stage, shop, 2);
    QVERIFY(browser);
    ShopParts::tapUnlock(*m_stage, browser);
    // The stored computer is replaced by the one just bought.
    QCOMPARE(state().computer(), std::optional<QString>(str("expensive")));
    auto* pager = UiTest::child<PagingTableView>(browser, "collectionView");
    QVERIFY(pager);
    // The browser stays on the bought card's page.
    QCOMPARE(pager->currentPage(), 2);
    auto* medium = qobject_cast<ProductCard*>(pager->cellForRowAt(1));
    auto* expensive = qobject_cast<ProductCard*>(pager->cellForRowAt(2));
    QVERIFY(medium && expensive);
    // The replaced "medium" card is offered again and takes taps.
    QCOMPARE(medium->shownState(), CardState::Offer);
    QVERIFY(ui::userInteractionEnabled(UiTest::child<UICircularUnlockButton>(medium, "button_unlock")));
    QCOMPARE(expensive->shownState(), CardState::Purchased);
}

// ---- buying ------------------------------------------------------------------

void TestShop::officePurchase_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<bool>("computerOwned");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("outcome"); // bought, top-up, or the alert's key
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");

    // Before the story reaches "Shopping list", a computer purchase brings up the
    // notAvailable_computers alert and charges nothing.
    QTest::newRow("computer before the story asks")
        << 0 << 0 << "Start of the way" << false << qint64(50000) << qint64(0) << ""
        << "notAvailable_computers" << qint64(50000) << qint64(0);
    // An engine without any computer owned brings up the engines' alert instead.
    QTest::newRow("engine before any computer")
        << 1 << 6 << "Shopping list" << false << qint64(50000) << qint64(0) << ""
        << "notAvailable_engines" << qint64(50000) << qint64(0);
    // The cheapest computer costs $10,000, so 10,000 buys it and leaves 0, while 9,999 opens the
    // top-up.
    QTest::newRow("computer, exactly enough")
        << 0 << 0 << "Shopping list" << false << qint64(10000) << qint64(0) << ""
        << "bought" << qint64(0) << qint64(0);
    QTest::newRow("computer, one short")
        << 0 << 0 << "Shopping list" << false << qint64(9999) << qint64(0) << ""
        << "top-up" << qint64(9999) << qint64(0);
    // With a computer owned and nothing to pay with, the top-up opens.
    QTest::newRow("short without a card") << 1 << 6 << "Shopping list" << true << qint64(0) << qint64(0) << ""
                                          << "top-up" << qint64(0) << qint64(0);
    // With the chosen card set, a zero balance still buys engine 6. The balance goes negative by
    // the price: 0 - 5,000 = -5,000.
    QTest::newRow("a card's limit buys")
        << 1 << 6 << "Shopping list" << true << qint64(0) << qint64(0) << "platinum-gray"
        << "bought" << qint64(-5000) << qint64(0);
    // The first hosting costs 10,000. It takes all 3,000 of the money first, then 7,000 of the
    // purchased money: 20,000 - 7,000 = 13,000.
    QTest::newRow("money first") << 3 << 0 << "Shopping list" << false << qint64(3000) << qint64(20000) << ""
                                 << "bought" << qint64(0) << qint64(13000);
    // When the money alone covers the 10,000, the purchased money of 5 stays untouched.
    QTest::newRow("money alone") << 3 << 0 << "Shopping list" << false << qint64(20000) << qint64(5) << ""
                                 << "bought" << qint64(10000) << qint64(5);
}

void TestShop::officePurchase()
{
    QFETCH(int, category);
    QFETCH(int, position);
    QFETCH(QString, passage);
    QFETCH(bool, computerOwned);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(QString, outcome);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    state().setCurrentLevel(passage);
    // "cheap" under the computer key counts as owning a computer.
    if (computerOwned)
        state().setComputer(str("cheap"));
    state().setMoney(money);
    state().setPurchasedMoney(purchased);
    if (!card.isEmpty())
        state().setChosenCard(card);
    // The office's shop opens on the computers; other pages need a product
    // of theirs, so the category is opened as the page first shown.
    ShopController* shop = openShop(category, false);
    QSignalSpy bought(shop, &ShopController::purchased);
    ProductController* browser = ShopParts::openBrowser(*m_stage, shop, position);
    QVERIFY(browser);
    // Read before the tap, to compare with what is stored and signalled afterwards.
    const Product product = ShopCategories::fromIndex(category)->products().at(position);
    ShopParts::tapUnlock(*m_stage, browser);

    QCOMPARE(state().money(), moneyAfter);
    QCOMPARE(state().purchasedMoney(), purchasedAfter);
    QCOMPARE(state().currentLevel(), passage); // the office never moves the story
    if (outcome == QLatin1String("bought")) {
        // The bought product is now the category's owned product.
        QCOMPARE(ShopRules::ownedProduct(category), std::optional<Product>(product));
        QCOMPARE(m_stage->top(), browser); // the office's shop stays open
        QCOMPARE(bought.size(), 1);
        QCOMPARE(bought[0][0].value<Product>(), product);
        // The office's purchase signal carries no story follow-up.
        QVERIFY(!bought[0][1].value<std::optional<StoryRules::Applied>>());
        // The shown card turns to the purchased look at once.
        QCOMPARE(ShopParts::shownCard(browser)->shownState(), CardState::Purchased);
        // The browser's money badge shows the total money after the charge.
        QCOMPARE(UiTest::child<DataView>(browser, "view_money")->value(), state().totalMoney());
        // Exactly one event is logged for the purchase.
        QCOMPARE(EventLog::events().size(), 1);
        return;
    }
    // Any outcome other than a purchase leaves the category unowned and logs no purchase event.
    QVERIFY(!ShopRules::ownedProduct(category));
    QCOMPARE(bought.size(), 0);
    for (const EventLog::Event& event : EventLog::events())
        QVERIFY2(!event.name.startsWith(QLatin1String("Purchased")), qPrintable(event.name));
    if (outcome == QLatin1String("top-up")) {
        // The top-up screen is pushed and flagged as opened for insufficient funds.
        auto* topUp = qobject_cast<UITopUpController*>(m_stage->top());
        QVERIFY(topUp);
        QVERIFY(topUp->isInsufficientFunds);
        return;
    }
    Screen* alert = m_stage->top();
    // Otherwise an alert is on top, and its title is the localized text of the row's key.
    QCOMPARE(alert->objectName(), str("alert"));
    auto* title = UiTest::child<Label>(alert, "alert_title");
    QVERIFY(title);
    QCOMPARE(title->text(), Strings::localized(outcome));
}

void TestShop::storyPurchase_data()
{
    QTest::addColumn<bool>("fromItsTile"); // else from the best offer, paged to it
    QTest::newRow("its tile's browser") << true;
    QTest::newRow("the best offer's browser, paged to it") << false;
}

void TestShop::storyPurchase()
{
    QFETCH(bool, fromItsTile);
    state().setCurrentLevel(str("Shopping list"));
    // 40,000 in money and 77 subscribers, to check both in the logged event.
    state().setMoney(40000);
    state().setSubscribers(77);
    // Something lies below the opener, so that counting screens would land elsewhere.
    m_stage->push(new Screen);
    // The story opens the shop on the engines, so an engine purchase is free and moves the story.
    ShopController* shop = openShop(ShopCategories::engines, true);
    NavigationController* nav = m_stage->navigation();
    QList<Screen*> onTopWhenReported;
    // This slot records the top screen at the moment purchased is emitted, which shows whether the
    // return to the opener happened first.
    connect(shop, &ShopController::purchased, shop,
            [&] { onTopWhenReported.append(nav->screens().constLast()); });
    QSignalSpy bought(shop, &ShopController::purchased);
    // The engine on page 5 of the engines' browser.
    const Product engine = ShopCategories::product(ShopCategories::Engine::engine_pro);
    if (fromItsTile) {
        ProductController* browser = ShopParts::openBrowser(*m_stage, shop, 5);
        QVERIFY(browser);
        QVERIFY(browser->openedByStory());
        ShopParts::tapUnlock(*m_stage, browser);
    } else {
        // The best offer's "learn more" opens the browser on the offer's page. Right-arrow taps
        // then walk to page 5, each advancing 0.5 s for the turn and moving exactly one page.
        auto* offer = UiTest::child<BestItemCell>(shop, "cell_bestItem");
        QVERIFY(offer);
        m_stage->tap(UiTest::child<QWidget>(offer, "label_learnMore"));
        UiTest::settle();
        auto* browser = qobject_cast<ProductController*>(m_stage->top());
        QVERIFY(browser);
        while (browser->index() < 5) {
            const int before = browser->index();
            m_stage->tap(UiTest::child<ImageButton>(browser, "button_right"));
            UiTest::advance(0.5);
            QCOMPARE(browser->index(), before + 1);
        }
        // The page reached by the arrows holds the same engine as the tile's browser.
        QCOMPARE(browser->products().at(5), engine);
        ShopParts::tapUnlock(*m_stage, browser);
    }

    // Free, stored, one event, and the follow-up carried.
    QCOMPARE(state().money(), qint64(40000));
    // The engine is stored under its stored name.
    QCOMPARE(state().engine(), std::optional<QString>(str("engine+ pro")));
    const QList<EventLog::Event> events = EventLog::events();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].name, str("Purchased Engine"));
    QCOMPARE(events[0].properties.value(str("type")).toString(), str("engine+ pro"));
    // The event reports the level from before the move and 77 subscribers, not the 5 that the
    // follow-up passage's text sets.
    QCOMPARE(events[0].properties.value(str("level")).toString(), str("Shopping list"));
    QCOMPARE(events[0].properties.value(str("money")).toLongLong(), qint64(40000));
    QCOMPARE(events[0].properties.value(str("subscribers")).toLongLong(), qint64(77));
    QCOMPARE(bought.size(), 1);
    QCOMPARE(bought[0][0].value<Product>(), engine);
    const auto followUp = bought[0][1].value<std::optional<StoryRules::Applied>>();
    QVERIFY(followUp);
    // The follow-up is the purchase's passage, "Pro engine", and the story now stands on it.
    QCOMPARE(followUp->level, str("Pro engine"));
    QCOMPARE(state().currentLevel(), str("Pro engine"));
    // Back on the opener, found by who it is, before the report.
    QCOMPARE(onTopWhenReported, QList<Screen*>{m_opener});
    QCOMPARE(m_stage->top(), m_opener);
    // The shop and the browser are popped. Three screens remain: the window's own base, the plain
    // screen pushed above it, and the opener.
    QCOMPARE(nav->screens().size(), 3);
}

// ---- categories -------------------------------------------------------------

void TestShop::categorySwitching_data()
{
    QTest::addColumn<int>("storyCategory"); // -1: the office opened the shop on the computers
    QTest::addColumn<int>("storedCategory");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QList<int>>("shown"); // the page after each tap

    using L = QList<int>;
    // The office's shop opened on computers does not switch to engines when none is owned; it
    // stays on page 0.
    QTest::newRow("office: engines, none bought") << -1 << 1 << "" << L{1} << L{0};
    // Owning an engine lets the office's shop switch to page 1.
    QTest::newRow("office: engines, one bought") << -1 << 1 << "engine-light" << L{1} << L{1};
    // "cheap" under the hosting key names no hosting, so nothing is owned there and the page stays
    // on computers.
    QTest::newRow("office: hostings holding a computer") << -1 << 3 << "cheap" << L{3} << L{0};
    QTest::newRow("office: hostings, Parazon") << -1 << 3 << "Parazon" << L{3} << L{3};
    // Tapping the tile already chosen keeps page 0.
    QTest::newRow("office: the chosen tile again") << -1 << 0 << "" << L{0} << L{0};
    // A story shop on engines with nothing owned elsewhere stays on page 1 for every tap.
    QTest::newRow("story: elsewhere, none bought") << 1 << 0 << "" << L{0, 3} << L{1, 1};
    // With a computer owned, a story shop on engines moves to computers and back.
    QTest::newRow("story: away and back") << 1 << 0 << "cheap" << L{0, 1} << L{0, 1};
}

void TestShop::categorySwitching()
{
    QFETCH(int, storyCategory);
    QFETCH(int, storedCategory);
    QFETCH(QString, stored);
    QFETCH(QList<int>, taps);
    QFETCH(QList<int>, shown);
    if (!stored.isEmpty())
        state().setText(keyOf(storedCategory), stored);
    // -1 opens the computers as the office does. Any other number opens that category by the
    // story.
    ShopController* shop = openShop(std::max(0, storyCategory), storyCategory >= 0);
    for (int i = 0; i < taps.size(); ++i) {
        tapCategory(shop, taps[i]);
        QCOMPARE(shop->activeIndex(), shown[i]);
        auto* chosen =
            UiTest::child<ShopCategoryCell>(shop, qPrintable(QStringLiteral("category_%1").arg(shown[i])));
        QVERIFY(chosen && chosen->isChosen());
        auto* other =
            UiTest::child<ShopCategoryCell>(shop, qPrintable(QStringLiteral("category_%1").arg(taps[i])));
        // The tapped tile is lit only when the tap switched to its page.
        QCOMPARE(other->isChosen(), taps[i] == shown[i]);
        // The products and the offer are the page's.
        const QList<Product> products = ShopCategories::fromIndex(shown[i])->products();
        // The shown page's product cells exist, named product_<id>; the last product's cell is
        // looked up.
        QVERIFY(
            UiTest::child<ProductCell>(shop, qPrintable(QStringLiteral("product_") + products.last().id)));
        // The best offer's new price is the page's third product's price.
        QCOMPARE(UiTest::child<PriceLabel>(shop, "label_newPrice")->price(), products.at(2).price);
    }
    // The bought mark falls on the owned hosting only.
    if (stored == QLatin1String("Parazon")) {
        auto* parazon = UiTest::child<ProductCell>(shop, "product_Parazon");
        QVERIFY(parazon && parazon->isShownBought());
        QVERIFY(!UiTest::child<ProductCell>(shop, "product_Low")->isShownBought());
    }
}

void TestShop::categoriesMoveWithTheMouseWheel()
{
    ShopController* shop = openShop(ShopCategories::computers, false);
    auto* strip = UiTest::child<TableView>(shop, "collectionView_categories");
    QVERIFY(strip);
    // The strip must be wider than its view, or no wheel turn could move it.
    QVERIFY2(strip->maximumContentOffset() > 0, "the categories fit: nothing to move");
    QCOMPARE(strip->contentOffset(), 0);
    // A mouse's plain wheel, turned down over the row.
    QWidget* viewport = strip->viewport();
    // One notch down, -120 eighths, at x 20 halfway down the strip.
    QVERIFY(UiTest::turnWheel(viewport, QPointF(20, viewport->height() / 2), QPoint(0, -120)));
    QVERIFY2(strip->contentOffset() > 0, qPrintable(QString::number(strip->contentOffset())));
}

void TestShop::storyShopChargesOtherCategories()
{
    // A story on the engines; the player owns a hosting and buys another one.
    state().setCurrentLevel(str("Shopping list"));
    // A hosting, Low, is owned before a second hosting is bought.
    state().setHosting(str("Low"));
    state().setMoney(50000);
    ShopController* shop = openShop(ShopCategories::engines, true);
    QSignalSpy bought(shop, &ShopController::purchased);
    tapCategory(shop, ShopCategories::hostings);
    QCOMPARE(shop->activeIndex(), int(ShopCategories::hostings));
    ProductController* browser = ShopParts::openBrowser(*m_stage, shop, 4); // Average, of the Low's line
    QVERIFY(browser);
    ShopParts::tapUnlock(*m_stage, browser);
    QCOMPARE(state().hosting(), std::optional<QString>(str("Average")));
    // 50,000 - 40,000 = 10,000: outside the story's own category the story shop charges.
    QCOMPARE(state().money(), qint64(40000));
    QCOMPARE(state().currentLevel(), str("Shopping list"));
    QCOMPARE(bought.size(), 1);
    // No follow-up, since the story opened the shop on the engines, not on the hostings.
    QVERIFY(!bought[0][1].value<std::optional<StoryRules::Applied>>());
    QCOMPARE(m_stage->top(), browser); // the story did not move: the shop stays
}

// ---- the best offer ------------------------------------------------------------

namespace {

// A row of a label's picture that its text's colour crosses from end to end:
// a line through the text.
bool hasLineThrough(QLabel* label)
{
    const QImage image = label->grab().toImage();
    // The top-left pixel is taken as the label's background.
    const QColor background = image.pixelColor(0, 0);
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                          std::abs(c.blue() - background.blue());
            // Pixels that differ by more than 60 from the background are counted anywhere along
            // the row, not only in one unbroken stretch.
            run += d > 60;
        }
        // A row counts as a line when it holds at least 90% of the text's width, e.g. 72 of 80 px.
        if (run >= textWidth * 9 / 10)
            return true;
    }
    return false;
}

} // namespace

void TestShop::bestOffer_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("newPrice");
    QTest::addColumn<QString>("oldPrice");
    QTest::addColumn<QString>("picture");
    // The new price is the category's third product's. The old price is 1.25 times it: 150,000 →
    // 187,500.
    QTest::newRow("computers") << 0 << "High-End\nComputers"
                               << "$150,000"
                               << "$187,500"
                               << "images_computer_best";
    QTest::newRow("engines") << 1 << "EnginePro"
                             << "$150,000"
                             << "$187,500"
                             << "images_engine_best";
    // 30,000 × 1.25 = 37,500.
    QTest::newRow("cloud servers") << 2 << "Cloud2You"
                                   << "$30,000"
                                   << "$37,500"
                                   << "images_cloudServer_best";
    QTest::newRow("hostings") << 3 << "Parazon"
                              << "$30,000"
                              << "$37,500"
                              << "images_hosting_parazon";
}

void TestShop::bestOffer()
{
    QFETCH(int, category);
    QFETCH(QString, title);
    QFETCH(QString, newPrice);
    QFETCH(QString, oldPrice);
    QFETCH(QString, picture);
    ShopController* shop = openShop(category, true);
    auto* offer = UiTest::child<BestItemCell>(shop, "cell_bestItem");
    QVERIFY(offer);
    QCOMPARE(UiTest::child<Label>(offer, "label_title")->text(), title);
    auto* newLabel = UiTest::child<PriceLabel>(offer, "label_newPrice");
    auto* oldLabel = UiTest::child<PriceLabel>(offer, "label_oldPrice");
    QCOMPARE(newLabel->text(), newPrice);
    QCOMPARE(oldLabel->text(), oldPrice);
    QVERIFY(oldLabel->isStruckThrough());
    QVERIFY(!newLabel->isStruckThrough());
    QVERIFY(hasLineThrough(oldLabel));
    QVERIFY(!hasLineThrough(newLabel));
    // The old price stands left of the new one, on one line.
    QVERIFY(oldLabel->geometry().right() < newLabel->geometry().left());
    QCOMPARE(UiTest::child<AlignedImageView>(offer, "imageView_product")->image(), picture);
    QCOMPARE(UiTest::child<Label>(offer, "label_offer")->text(), str("Best offer"));
    // 5,000 × 1.25 = 6,250.
    QCOMPARE(BestItemCell::oldPrice(5000), qint64(6250));
    // 10,002 × 1.25 = 12,502.5, and the half is dropped: 12,502.
    QCOMPARE(BestItemCell::oldPrice(10002), qint64(12502));
    // At Money::max the old price stays at Money::max.
    QCOMPARE(BestItemCell::oldPrice(Money::max), Money::max);
}

void TestShop::bestOfferOpensTheBrowser_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("the card") << "view_background";
    QTest::newRow("its button") << "label_learnMore";
}

void TestShop::bestOfferOpensTheBrowser()
{
    QFETCH(QString, where);
    ShopController* shop = openShop(ShopCategories::servers, true);
    auto* offer = UiTest::child<BestItemCell>(shop, "cell_bestItem");
    QVERIFY(offer);
    // The card's background and its button are found by object name.
    auto* target = offer->findChild<QWidget*>(where);
    QVERIFY(target);
    // A spot of the card that no text or picture covers: its lower left corner.
    const QPoint point = where == QLatin1String("view_background")
                             ? target->mapTo(m_stage->window(), QPoint(8, target->height() - 8))
                             : UiTest::centreOf(target);
    UiTest::tapAt(m_stage->window(), point);
    UiTest::settle();
    auto* browser = qobject_cast<ProductController*>(m_stage->top());
    QVERIFY(browser);
    // Either spot opens the browser on the offer's product, page 2, with the category's full list.
    QCOMPARE(browser->index(), 2);
    QCOMPARE(browser->products(), ShopCategories(ShopCategories::servers).products());
}

// ---- paging --------------------------------------------------------------------

void TestShop::arrows_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("taps"); // L and R
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("leftAlpha");
    QTest::addColumn<qreal>("rightAlpha");
    // On the first product the left arrow is hidden and the right arrow is shown.
    QTest::newRow("first product") << 0 << 0 << "" << 0 << 0.0 << 1.0;
    // Two right taps reach the third and last computer, where the right arrow hides.
    QTest::newRow("to the last") << 0 << 0 << "RR" << 2 << 1.0 << 0.0;
    QTest::newRow("third of nine") << 1 << 2 << "" << 2 << 1.0 << 1.0;
    QTest::newRow("back to the first") << 1 << 2 << "LL" << 0 << 0.0 << 1.0;
    // On the six servers, right then left from page 4 returns to page 4 with both arrows shown.
    QTest::newRow("there and back") << 2 << 4 << "RL" << 4 << 1.0 << 1.0;
}

void TestShop::arrows()
{
    QFETCH(int, category);
    QFETCH(int, start);
    QFETCH(QString, taps);
    QFETCH(int, index);
    QFETCH(qreal, leftAlpha);
    QFETCH(qreal, rightAlpha);
    ProductController* browser = ShopParts::openBrowser(*m_stage, openShop(category, true), start);
    QVERIFY(browser);
    auto* left = UiTest::child<ImageButton>(browser, "button_left");
    auto* right = UiTest::child<ImageButton>(browser, "button_right");
    auto* pager = UiTest::child<PagingTableView>(browser, "collectionView");
    QVERIFY(left && right && pager);
    for (const QChar tap : taps) {
        m_stage->tap(tap == u'L' ? left : right);
        // Each turn is given 0.5 s to finish before the next tap.
        UiTest::advance(0.5);
    }
    QCOMPARE(browser->index(), index);
    // The pager rests exactly on the page boundary.
    QCOMPARE(pager->contentOffset(), index * pager->pageWidth());
    QCOMPARE(ui::alpha(left), leftAlpha);
    QCOMPARE(ui::alpha(right), rightAlpha);
    // An arrow takes taps only while it is visible.
    QCOMPARE(ui::userInteractionEnabled(left), leftAlpha > 0);
    QCOMPARE(ui::userInteractionEnabled(right), rightAlpha > 0);
}

void TestShop::fadingArrowTakesNoTaps()
{
    ProductController* browser = ShopParts::openBrowser(*m_stage, openShop(0, true), 1);
    QVERIFY(browser);
    auto* left = UiTest::child<ImageButton>(browser, "button_left");
    QVERIFY(left);
    const QPoint arrow = UiTest::centreOf(left);
    // A left tap from page 1 turns to page 0 and starts fading the left arrow out.
    m_stage->tap(left);
    // 0.1 s into the fade.
    UiTest::advance(0.1);
    // Half-way out: still drawn, no longer tapped.
    QVERIFY(ui::alpha(left) > 0 && ui::alpha(left) < 1);
    UiTest::tapAt(m_stage->window(), arrow);
    UiTest::settle();
    // The tap where the fading arrow sits turns nothing: the browser stays on page 0.
    QCOMPARE(browser->index(), 0);
    QCOMPARE(UiTest::child<PagingTableView>(browser, "collectionView")->contentOffset(), 0);
}

void TestShop::swipes_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("index");
    // Drags of 200 px turn one page. 40 px springs back, and drags past the ninth engine (page 8)
    // or before the first stay put.
    QTest::newRow("a long swipe left") << 2 << -200 << 3;
    QTest::newRow("a long swipe right") << 2 << 200 << 1;
    QTest::newRow("a short drag springs back") << 2 << -40 << 2;
    QTest::newRow("past the last") << 8 << -200 << 8;
    QTest::newRow("past the first") << 0 << 200 << 0;
}

void TestShop::swipes()
{
    QFETCH(int, start);
    QFETCH(int, dx);
    QFETCH(int, index);
    ProductController* browser =
        ShopParts::openBrowser(*m_stage, openShop(ShopCategories::engines, true), start);
    QVERIFY(browser);
    auto* pager = UiTest::child<PagingTableView>(browser, "collectionView");
    // A left swipe starts at x 300 and a right one at x 90, both at y 250.
    const QPoint from(dx < 0 ? 300 : 90, 250); // on the picture
    UiTest::dragFrom(m_stage->window(), from, from + QPoint(dx, 0));
    UiTest::settle();
    QCOMPARE(browser->index(), index);
    QCOMPARE(pager->contentOffset(), index * pager->pageWidth());
    // Each arrow's visibility follows the page: the left one hides on page 0, the right one on
    // page 8.
    QCOMPARE(ui::alpha(UiTest::child<ImageButton>(browser, "button_left")), index > 0 ? 1.0 : 0.0);
    QCOMPARE(ui::alpha(UiTest::child<ImageButton>(browser, "button_right")), index < 8 ? 1.0 : 0.0);
}

// ---- money -----------------------------------------------------------------------

void TestShop::moneyBadgesFollowPurchases()
{
    state().setCurrentLevel(str("Shopping list"));
    // 60,000 buys the second computer at 50,000, leaving 10,000.
    state().setMoney(60000);
    ShopController* shop = openShop(0, false);
    auto* badge = UiTest::child<DataView>(UiTest::child<UINavBar>(shop, "view_navBar"), "view_money");
    QVERIFY(badge);
    QCOMPARE(badge->value(), qint64(60000));
    ProductController* browser = ShopParts::openBrowser(*m_stage, shop, 1);
    QVERIFY(browser);
    ShopParts::tapUnlock(*m_stage, browser);
    // The covered front page knows at once; back there, it shows.
    QCOMPARE(badge->value(), qint64(10000));
    // Back to the front page through the browser's back button.
    m_stage->tap(UiTest::child<ImageButton>(browser, "button_back"));
    UiTest::settle();
    QCOMPARE(m_stage->top(), shop);
    QCOMPARE(badge->value(), qint64(10000));
    QCOMPARE(badge->text(), str("$10,000"));
    // So does a balance that changed elsewhere, once the page shows again.
    state().setMoney(123);
    ProductController* again = ShopParts::openBrowser(*m_stage, shop, 0);
    QVERIFY(again);
    // A browser opened afterwards reads the new balance.
    QCOMPARE(UiTest::child<DataView>(again, "view_money")->value(), qint64(123));
    // The bought mark moved to the new computer.
    m_stage->tap(UiTest::child<ImageButton>(again, "button_back"));
    UiTest::settle();
    // The front page's bought mark now falls on the computer just bought.
    QVERIFY(UiTest::child<ProductCell>(shop, "product_medium")->isShownBought());
}

// ---- the unlock button -------------------------------------------------------------

void TestShop::unlockButtonLooks_data()
{
    QTest::addColumn<bool>("purchased");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("faceTop");
    // Each row gives the flags set, then the expected title, tick, base colour and face's top
    // colour.
    QTest::newRow("offer") << false << false << "Unlock for $5" << false << QColor(0x04, 0x35, 0xA6)
                           << QColor(0x01, 0x50, 0xEE);
    QTest::newRow("purchased") << true << false << "Yours" << true << QColor(0x20, 0x5A, 0x34)
                               << QColor(0x47, 0x99, 0x64);
    QTest::newRow("unavailable") << false << true << "Unavailable" << false << QColor(0x22, 0x28, 0x2F)
                                 << QColor(0x33, 0x3B, 0x44);
    // Both set: the unavailable title and base on the purchased face.
    QTest::newRow("both flags") << true << true << "Unavailable" << false << QColor(0x22, 0x28, 0x2F)
                                << QColor(0x47, 0x99, 0x64);
}

void TestShop::unlockButtonLooks()
{
    QFETCH(bool, purchased);
    QFETCH(bool, locked);
    QFETCH(QString, title);
    QFETCH(bool, tick);
    QFETCH(QColor, base);
    QFETCH(QColor, faceTop);
    UICircularUnlockButton button;
    button.resize(278, 50);
    // A new button has no title.
    QCOMPARE(button.title(), QString());
    button.setTitle(str("Unlock for $5"));
    button.setIsPurchased(purchased);
    button.setIsLocked(locked);
    // setPurchased and setUnavailable are called in every row, yet the expected looks follow only
    // the flags set above, so these calls apply a look only when its flag is set.
    button.setPurchased();
    button.setUnavailable();
    QCOMPARE(button.title(), title);
    QCOMPARE(!UiTest::child<ImageView>(&button, "imageView_icon")->isHidden(), tick);
    QCOMPARE(UiTest::child<View>(&button, "view_background")->backgroundColor(), base);
    QCOMPARE(button.faceColors().constFirst(), faceTop);
    // What shows: the face's top colour just below the button's top edge, in the middle.
    const QImage shown = button.grab().toImage();
    // Sampled at the horizontal middle, one pixel below the top edge.
    const QColor top = shown.pixelColor(shown.width() / 2, 1);
    // The summed channel difference from the expected top colour must stay under 24.
    QVERIFY2(std::abs(top.red() - faceTop.red()) + std::abs(top.green() - faceTop.green()) +
                     std::abs(top.blue() - faceTop.blue()) <
                 24,
             qPrintable(top.name()));
}

void TestShop::unlockButtonPress()
{
    UICircularUnlockButton button;
    // Laid out and animated without appearing on screen.
    button.setAttribute(Qt::WA_DontShowOnScreen);
    button.resize(278, 50);
    button.show();
    auto* base = UiTest::child<View>(&button, "view_background");
    auto* face = UiTest::child<View>(&button, "view_main");
    QVERIFY(base && face);
    // A 50-high button has its base's bottom row at 49.
    QCOMPARE(base->geometry().bottom(), 49);
    QCOMPARE(face->geometry().bottom(), 46); // the 3-point lip below the face
    // A press lifts the base toward the face, halfway through the press time, strictly between 49
    // and 46.
    QTest::mousePress(&button, Qt::LeftButton);
    UiTest::advance(UICircularUnlockButton::pressSeconds / 2);
    QVERIFY(base->geometry().bottom() < 49 && base->geometry().bottom() > 46);
    UiTest::advance(UICircularUnlockButton::pressSeconds);
    // After the full press time the base sits level with the face's bottom.
    QCOMPARE(base->geometry().bottom(), 46);
    QCOMPARE(face->geometry().bottom(), 46);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // A release takes the base back down to 49. The extra 0.05 s lets the animation finish.
    UiTest::advance(UICircularUnlockButton::pressSeconds + 0.05);
    QCOMPARE(base->geometry().bottom(), 49);
}

void TestShop::buttonSitsAboveTheHomeBar_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("margin");
    // Windows of 844 and 896 in height get a 44 px margin. Windows of 667 and the wide window get
    // 24.
    QTest::newRow("a tall phone") << QSize(390, 844) << 44;
    QTest::newRow("a large tall phone") << QSize(414, 896) << 44;
    QTest::newRow("a phone with a home button") << QSize(375, 667) << 24;
    QTest::newRow("a wide window") << QSize(1024, 768) << 24;
}

void TestShop::buttonSitsAboveTheHomeBar()
{
    QFETCH(QSize, window);
    QFETCH(int, margin);
    QCOMPARE(ProductCard::buttonBottomMargin(window), margin);
    m_stage->window()->resize(window);
    ProductController* browser = ShopParts::openBrowser(*m_stage, openShop(ShopCategories::engines, true), 5);
    QVERIFY(browser);
    ProductCard* card = ShopParts::shownCard(browser);
    QVERIFY(card);
    auto* button = UiTest::child<UICircularUnlockButton>(card, "button_unlock");
    // The button's bottom row plus one equals the card's height minus the margin.
    QCOMPARE(button->geometry().bottom() + 1, card->height() - margin);
    // 56 px on each side, so the width is the window's width minus 112, e.g. 390 - 112 = 278.
    QCOMPARE(button->geometry().left(), 56);
    QCOMPARE(button->width(), window.width() - 112);
    // On a short screen the picture gives way: nothing runs under the button.
    auto* platforms = UiTest::child<ImageView>(card, "imageView_icon_console");
    QVERIFY(platforms->geometry().bottom() < button->geometry().top());
    auto* picture = UiTest::child<ImageView>(card, "imageView_icon");
    // The picture starts at y 80 and stays wider than 100 px.
    QCOMPARE(picture->y(), 80);
    QVERIFY(picture->width() > 100);
}

void TestShop::notEnoughCell()
{
    NotEnoughCell cell;
    cell.setAttribute(Qt::WA_DontShowOnScreen);
    // The cell's height comes from heightForWidth for a 390 px width.
    cell.resize(390, cell.heightForWidth(390));
    cell.show();
    auto* title = UiTest::child<Label>(&cell, "label_title");
    auto* subtitle = UiTest::child<Label>(&cell, "label_subtitle");
    QVERIFY(title && subtitle);
    QCOMPARE(title->text(), Strings::localized(str("label_notEnough_title")));
    QCOMPARE(subtitle->text(), Strings::localized(str("label_notEnough_subtitle")));
    // 16 px side margins leave 390 - 32 = 358 px, and the title starts 24 px from the top.
    QCOMPARE(title->geometry(), QRect(16, 24, 358, title->sizeHint().height()));
    // The subtitle starts 12 px below the title's bottom row.
    QCOMPARE(subtitle->y(), title->geometry().bottom() + 1 + 12);
    QCOMPARE(subtitle->x(), 16);
    QVERIFY(subtitle->wordWrap());
    // The subtitle is drawn at 80% opacity.
    QCOMPARE(subtitle->textColor().alphaF(), 0.8f);
    QVERIFY(cell.height() >= subtitle->geometry().bottom() + 1);
}

// ---- screenshots -------------------------------------------------------------

void TestShop::frontPageScreenshots_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("owned"); // what the category's key holds
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QString>("oldPrice");
    // Computers own "medium", engines own nothing, and servers and hostings own their best offer.
    QTest::newRow("computers") << 0 << "medium"
                               << "High-End\nComputers"
                               << "$187,500";
    QTest::newRow("engines") << 1 << ""
                             << "EnginePro"
                             << "$187,500";
    QTest::newRow("cloud servers") << 2 << "Cloud2You"
                                   << "Cloud2You"
                                   << "$37,500";
    QTest::newRow("hostings") << 3 << "Parazon"
                              << "Parazon"
                              << "$37,500";
}

void TestShop::frontPageScreenshots()
{
    QFETCH(int, category);
    QFETCH(QString, owned);
    QFETCH(QString, offer);
    QFETCH(QString, oldPrice);
    if (!owned.isEmpty())
        state().setText(keyOf(category), owned);
    state().setMoney(185000);
    // Only the engines' page is opened by the story; the others are opened by the office.
    ShopController* shop = openShop(category, category == 1);
    UiTest::settle();
    const QString path =
        UiTest::saveScreenshot(m_stage->window(), QStringLiteral("shop-front-") +
                                                      QString(QTest::currentDataTag()).replace(' ', '-'));
    const QImage shot(path);
    // The saved picture is in device pixels: window size × device pixel ratio.
    QCOMPARE(shot.size(), m_stage->window()->size() * m_stage->window()->devicePixelRatio());
    // The page's own dark blue at the top, darker at the foot.
    QCOMPARE(shot.pixelColor(4, 0), QColor(0x15, 0x16, 0x28));
    const QColor foot = shot.pixelColor(4, shot.height() - 1);
    // The foot colour is checked only against upper bounds on red and blue.
    QVERIFY2(foot.red() <= 0x0C && foot.blue() <= 0x16, qPrintable(foot.name()));
    // The chosen tile is lit, the best offer is the category's third product.
    auto* tile =
        UiTest::child<ShopCategoryCell>(shop, qPrintable(QStringLiteral("category_%1").arg(category)));
    QVERIFY(tile && tile->isChosen());
    auto* title = UiTest::child<Label>(shop, "label_title");
    auto* old = UiTest::child<PriceLabel>(shop, "label_oldPrice");
    QVERIFY(title && old);
    QCOMPARE(title->text(), offer);
    QCOMPARE(old->text(), oldPrice);
    QVERIFY(old->isStruckThrough());
    if (!owned.isEmpty()) {
        // The owned product's cell is found by the stored text as its id.
        auto* bought = UiTest::child<ProductCell>(shop, qPrintable(QStringLiteral("product_") + owned));
        QVERIFY(bought && bought->isShownBought());
    }
}

void TestShop::browserScreenshots_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("owned");
    QTest::addColumn<QString>("button");
    // A computer's price line: one purchase equips every desk at once, so
    // it says the price is for the whole office. Empty: the card has none.
    QTest::addColumn<QString>("priceLine");
    // Each row gives the category, the page opened, the stored text, the button's title and the
    // expected price line.
    QTest::newRow("cheapest computer") << 0 << 0 << ""
                                       << "Unlock for $10,000"
                                       << "$10,000 for the whole office";
    QTest::newRow("computer") << 0 << 1 << ""
                              << "Unlock for $50,000"
                              << "$50,000 for the whole office";
    // The longest price line.
    QTest::newRow("dearest computer") << 0 << 2 << ""
                                      << "Unlock for $150,000"
                                      << "$150,000 for the whole office";
    QTest::newRow("engine") << 1 << 2 << ""
                            << "Unlock for $150,000"
                            << "";
    // The owned cloud server's own card shows "Yours".
    QTest::newRow("cloud server") << 2 << 1 << "DigiCloud"
                                  << "Yours"
                                  << "";
    // With Parazon (card 2) owned, hosting card 4 is unavailable.
    QTest::newRow("hosting") << 3 << 4 << "Parazon"
                             << "Unavailable"
                             << "";
}

void TestShop::browserScreenshots()
{
    QFETCH(int, category);
    QFETCH(int, position);
    QFETCH(QString, owned);
    QFETCH(QString, button);
    QFETCH(QString, priceLine);
    if (!owned.isEmpty())
        state().setText(keyOf(category), owned);
    state().setMoney(185000);
    ShopController* shop = openShop(category, true);
    ProductController* browser = ShopParts::openBrowser(*m_stage, shop, position);
    QVERIFY(browser);
    QCOMPARE(browser->index(), position);
    const QString path =
        UiTest::saveScreenshot(m_stage->window(), QStringLiteral("shop-browser-") +
                                                      QString(QTest::currentDataTag()).replace(' ', '-'));
    const QImage shot(path);
    // A pixel 40 px down the middle must be exactly this colour.
    QCOMPARE(shot.pixelColor(shot.width() / 2, 40), QColor(0x08, 0x09, 0x0D));
    // The card is found by name as card_<id> of the product at the opened page.
    auto* card = UiTest::child<ProductCard>(
        browser, qPrintable(QStringLiteral("card_") +
                            ShopCategories::fromIndex(category)->products().at(position).id));
    QVERIFY(card);
    auto* unlock = UiTest::child<UICircularUnlockButton>(card, "button_unlock");
    QVERIFY(unlock);
    QCOMPARE(unlock->title(), button);
    QCOMPARE(unlock->height(), 50);
    // A computer's price line says what one purchase buys, and fits its one line.
    auto* price = card->findChild<Label*>(QStringLiteral("label_price"));
    QCOMPARE(price ? price->text() : QString(), priceLine);
    // The price line's preferred width fits the label, so it shows in one line without being cut.
    if (price)
        QVERIFY2(price->sizeHint().width() <= price->width(), qPrintable(price->text()));
}

QTEST_MAIN(TestShop)
#include "tst_shop.moc"
