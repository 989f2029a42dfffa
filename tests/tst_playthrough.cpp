// One whole game of Brimvale, played through the window the way a player
// would: the app is launched as the executable launches it, with the shipped
// story, and every step is a tap or a drag at a point of the window. Nothing
// is called on a screen directly; the game state and the screens are only
// read, to check what each step did.
//
// The stages run in order and build on each other: once one fails, the rest
// are skipped rather than failing for the same reason.

#include "GameScreenParts.h"
#include "StoryViewParts.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/AppDelegate.h"
#include "app/Launch.h"
#include "widgets/DataView.h"
#include "platform/services/RemoteConfiguration.h"
#include "app/MainMenuController.h"
#include "app/MenuButton.h"
#include "app/OtherGamesController.h"
#include "widgets/UINavBar.h"
#include "FakeRewardedAds.h"
#include "bank/BankAccountDetailsController.h"
#include "bank/BankAccountsController.h"
#include "bank/CreditCardCustomizationController.h"
#include "bank/UITopUpController.h"
#include "bank/WatchAdsButton.h"
#include "core/BankRules.h"
#include "core/Card.h"
#include "widgets/CarouselView.h"
#include "game/City.h"
#include "game/CityController.h"
#include "game/Human.h"
#include "game/Office.h"
#include "game/OfficeController.h"
#include "game/OfficeOfferView.h"
#include "game/RentButton.h"
#include "game/UIRatingView.h"
#include "core/HiringRules.h"
#include "hiring/MemberView.h"
#include "hiring/ReplaceButton.h"
#include "hiring/TextButton.h"
#include "widgets/UIRoundedView.h"
#include "hiring/ResumeVC.h"
#include "hiring/TeamController.h"
#include "hiring/TeamMemberShopCell.h"
#include "hiring/UIResumeView.h"
#include "platform/Analytics.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "platform/ui/scene/CameraNode.h"
#include "platform/ui/scene/LabelNode.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"
#include "shop/ProductCard.h"
#include "shop/ProductCell.h"
#include "shop/ProductController.h"
#include "shop/ShopController.h"
#include "shop/TopCell.h"
#include "shop/UICircularUnlockButton.h"
#include "widgets/PagingTableView.h"
#include "core/Level.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "story/RightCharacterView.h"
#include "widgets/UIDefaultButton.h"
#include "story/UIMainContentView.h"
#include "story/AnswerCell.h"
#include "story/GameLogoCell.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

/// One step of the script: the caption to tap and the passage it leads to.
struct Step {
    const char* answer;
    const char* passage;
};

StorageManager& state()
{
    return StorageManager::shared();
}

QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(widget->objectName());
    return text;
}

QString describe(const Screen* screen)
{
    return describe(static_cast<const QWidget*>(screen));
}

} // namespace

/// Fails the current stage (and leaves it) when a helper has failed.
#define STEP(call)                                                                                           \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

class TestPlaythrough : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void launchRoutesThroughLoadingToTheMainMenu();
    void playOpensTheFirstPassageWithTheMentor();
    void foundingChapter();
    void brandChoicePutsTheLogoOnTheWall();
    void appLookAndIconAreBoughtOnCards();
    void officeIsRentedOnTheCityMap();
    void fourHiresFillTheDesks();
    void officeCanBeLookedAtAndTheGameResumed();
    void shoppingForTheLaunch();
    void launchAsksForARating();
    void moneyBadgeAndRestartButton();
    void unaffordableAnswerAsksForMoney();
    void playingOnToAnEnding();
    void officeShopAndAReplacement();
    void endingStartsOver();

private:
    // The app.
    Window* window() const { return m_delegate->window(); }
    NavigationController* navigation() const;
    Screen* topScreen() const { return window()->topMostScreen(); }
    /// The story panel of a screen (the game screen's when none is named).
    UIMainContentView* panel(const QWidget* screen = nullptr) const;
    bool mentorShown() const;

    // Time.
    void settle();
    void advance(double seconds);
    template <typename Done> bool runUntil(Done done, double limit = 5);

    // Fingers.
    void tap(QWidget* target);
    /// Two taps before the game's clock moves on, as an impatient double click.
    void doubleTap(QWidget* target);
    void tapScene(SceneView* view, const QPointF& scenePoint);
    void scrollIntoView(TableView* table, QWidget* target);
    void swipe(int fromY, int toY);

    // The story.
    QWidget* answerRow(const QString& caption, const QWidget* screen = nullptr);
    GameLogoCell* cardShowing(const QString& image);
    void choose(const QString& caption, const QString& passage);
    void play(std::initializer_list<Step> script);
    void expectPassage(const QString& passage, const QWidget* screen = nullptr);
    void expectBalances(qint64 money, qint64 subscribers);

    // Screens.
    /// As if the game were closed and started again: nothing is left but
    /// the saved game; the launch goes on to the main menu.
    void relaunch();
    void tapPlay();
    void hire(Teams kind, int row, const QString& name, const QString& identifier, const QString& passage);
    void tapCategory(ShopController* shop, int category);
    ProductCell* productTile(ShopController* shop, const QString& product);
    ProductController* openProduct(ShopController* shop, const QString& product);
    UICircularUnlockButton* unlockButton(ProductController* browser);
    void buy(int category, const QString& product, const QString& passage);
    void goBackFrom(Screen* screen);
    /// From the short top-up screen to the customisation of the account at
    /// `index`, by taps; nullptr (and a failure) when a screen is missing.
    CreditCardCustomizationController* openCustomization(UITopUpController* topUp, int index);
    /// The bank's screens are gone and `topUp` is on top again, showing
    /// `card` in its row.
    void expectBankClosedTo(UITopUpController* topUp, const QString& card);

    void shot(const QString& name);

    std::unique_ptr<TempDataDir> m_data;
    QTemporaryFile m_settings;
    std::unique_ptr<AppDelegate> m_delegate;
    QPointer<OfficeController> m_game;
    /// The office behind the game screen's story.
    Office* officeScene() const { return GameScreenParts::office(m_game); }
    bool m_broken = false;
    int m_shots = 0;
    /// Spent from the office after the ending was reached.
    qint64 m_spentAtTheEnd = 0;
    /// Spent on the credit card taken on the way.
    qint64 m_spentInTheBank = 0;
};

// --- Set-up ---------------------------------------------------------------

void TestPlaythrough::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    // Only this run's pictures: a stage that fails leaves one of its own.
    QDir pictures(QDir::current().filePath(QStringLiteral("screenshots")));
    for (const QString& old : pictures.entryList({QStringLiteral("playthrough-*.png")}, QDir::Files))
        pictures.remove(old);
    // No settings file of the player's: an empty one, so nothing goes out to
    // the network and every remote check fails over at once.
    QVERIFY(m_settings.open());
    m_settings.close();
    qputenv("BRIMVALE_CONFIG", m_settings.fileName().toLocal8Bit());
    UiTest::useManualClock();

    // As the executable starts.
    m_delegate = Launch::start();
    QVERIFY(m_delegate);
    QVERIFY(QTest::qWaitForWindowExposed(window()));
}

void TestPlaythrough::init()
{
    if (m_broken)
        QSKIP("an earlier stage failed, so the game cannot be played on from here");
}

void TestPlaythrough::cleanup()
{
    if (QTest::currentTestFailed()) {
        m_broken = true;
        shot(QStringLiteral("failed-") + QString::fromLatin1(QTest::currentTestFunction()));
    }
}

void TestPlaythrough::cleanupTestCase()
{
    m_delegate.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Animator::shared().settle(5);
}

// --- Helpers --------------------------------------------------------------

NavigationController* TestPlaythrough::navigation() const
{
    return qobject_cast<NavigationController*>(window()->rootScreen());
}

UIMainContentView* TestPlaythrough::panel(const QWidget* screen) const
{
    return StoryViewParts::panel(screen ? screen : m_game.data());
}

bool TestPlaythrough::mentorShown() const
{
    auto* mentor = UiTest::child<RightCharacterView>(m_game.data(), "view_right");
    return mentor && mentor->isCharacterShown();
}

void TestPlaythrough::settle()
{
    UiTest::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void TestPlaythrough::advance(double seconds)
{
    UiTest::advance(seconds);
}

// Turns the event loop and the clock frame by frame until `done` holds;
// false when it never does within `limit` seconds of game time.
template <typename Done> bool TestPlaythrough::runUntil(Done done, double limit)
{
    for (double spent = 0; spent < limit; spent += Animator::frameSeconds) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        UiTest::advance(Animator::frameSeconds);
    }
    return done();
}

// A tap in the middle of a widget, delivered through the window. The widget
// must be on screen and nothing may lie over it there, or the tap would go
// somewhere else for a player too.
void TestPlaythrough::tap(QWidget* target)
{
    QVERIFY2(target, "nothing to tap");
    QVERIFY2(target->isVisible(), qPrintable(describe(target) + QStringLiteral(" is not shown")));
    const QPoint point = UiTest::centreOf(target);
    QVERIFY2(window()->rect().contains(point), qPrintable(QStringLiteral("%1 is off the screen, at %2,%3")
                                                              .arg(describe(target))
                                                              .arg(point.x())
                                                              .arg(point.y())));
    QWidget* hit = window()->childAt(point);
    QVERIFY2(hit == target || target->isAncestorOf(hit), qPrintable(QStringLiteral("%1 lies over %2 at %3,%4")
                                                                        .arg(describe(hit), describe(target))
                                                                        .arg(point.x())
                                                                        .arg(point.y())));
    UiTest::tapAt(window(), point);
}

void TestPlaythrough::doubleTap(QWidget* target)
{
    STEP(tap(target));
    // The second lands on whatever is at that point now.
    UiTest::tapAt(window(), UiTest::centreOf(target));
}

// A tap on a point of a scene, through the view that shows it.
void TestPlaythrough::tapScene(SceneView* view, const QPointF& scenePoint)
{
    QVERIFY(view && view->isVisible());
    const QPoint inView = view->convertFromScene(scenePoint).toPoint();
    QVERIFY2(view->rect().contains(inView),
             qPrintable(QStringLiteral("the scene point %1,%2 is outside its view")
                            .arg(scenePoint.x())
                            .arg(scenePoint.y())));
    const QPoint point = view->mapTo(window(), inView);
    QVERIFY(window()->rect().contains(point));
    UiTest::tapAt(window(), point);
}

// Drags a list upwards, the way a thumb does, until `target` is wholly inside
// its visible part.
void TestPlaythrough::scrollIntoView(TableView* table, QWidget* target)
{
    QVERIFY(table && target);
    const QRect visible(table->viewport()->mapTo(window(), QPoint(0, 0)), table->viewport()->size());
    for (int attempt = 0; attempt < 6; ++attempt) {
        const QRect where(target->mapTo(window(), QPoint(0, 0)), target->size());
        if (visible.contains(where) && window()->rect().contains(where))
            return;
        const int overshoot = where.bottom() - std::min(visible.bottom(), window()->rect().bottom());
        const int distance = std::clamp(overshoot + 40, 60, visible.height() / 2);
        // The list's left margin: on a row, clear of its buttons.
        const QPoint from(visible.left() + 10, visible.bottom() - 60);
        UiTest::dragFrom(window(), from, from - QPoint(0, distance));
        settle();
    }
    QFAIL(qPrintable(describe(target) + QStringLiteral(" could not be scrolled into view")));
}

void TestPlaythrough::swipe(int fromY, int toY)
{
    const int x = window()->width() / 2;
    UiTest::dragFrom(window(), QPoint(x, fromY), QPoint(x, toY));
}

// The answer row with that caption on the passage the panel shows.
QWidget* TestPlaythrough::answerRow(const QString& caption, const QWidget* screen)
{
    UIMainContentView* content = panel(screen);
    TableView* answers = content ? StoryViewParts::answerList(content) : nullptr;
    if (!answers) {
        QTest::qFail("the passage panel has no answers", __FILE__, __LINE__);
        return nullptr;
    }
    QStringList captions;
    for (int row = 0; row < answers->rowCount(); ++row) {
        auto* cell = qobject_cast<AnswerCell*>(answers->cellForRowAt(row));
        if (!cell)
            continue;
        const QString shown = UiTest::child<Label>(cell, "label")->text();
        if (shown == caption)
            return cell;
        captions.append(shown);
    }
    QTest::qFail(qPrintable(QStringLiteral("\"%1\" is not among the answers of \"%2\": %3")
                                .arg(caption, content->passage().name, captions.join(QStringLiteral(" | ")))),
                 __FILE__, __LINE__);
    return nullptr;
}

// The picture card of the current passage that shows `image`.
GameLogoCell* TestPlaythrough::cardShowing(const QString& image)
{
    TableView* answers = StoryViewParts::answerList(panel());
    QStringList images;
    for (int row = 0; answers && row < answers->rowCount(); ++row) {
        if (auto* card = qobject_cast<GameLogoCell*>(answers->cellForRowAt(row))) {
            const QString shown = UiTest::child<ImageView>(card, "imageView_logo")->image();
            if (shown == image)
                return card;
            images.append(shown);
        }
    }
    QTest::qFail(qPrintable(QStringLiteral("no card shows %1; the cards show: %2")
                                .arg(image, images.join(QStringLiteral(", ")))),
                 __FILE__, __LINE__);
    return nullptr;
}

// The panel shows `passage`, typed out, with its answers up and tappable.
void TestPlaythrough::expectPassage(const QString& passage, const QWidget* screen)
{
    UIMainContentView* content = panel(screen);
    QVERIFY(content);
    QCOMPARE(content->passage().name, passage);
    QCOMPARE(ui::alpha(content), 1.0);
    Label* text = StoryViewParts::text(content);
    QVERIFY2(text && !text->text().isEmpty(), "the passage's text is not shown");
    // All of the text fits in its row, down to the last line's descenders.
    QVERIFY2(text->heightFor(text->width()) <= text->height(),
             qPrintable(QStringLiteral("the text of \"%1\" needs %2 points and has %3")
                            .arg(passage)
                            .arg(text->heightFor(text->width()))
                            .arg(text->height())));
    if (QWidget* answers = StoryViewParts::answers(content);
        answers && StoryViewParts::answerList(content)->rowCount() > 0) {
        QCOMPARE(ui::alpha(answers), 1.0);
        QVERIFY(!answers->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

void TestPlaythrough::expectBalances(qint64 money, qint64 subscribers)
{
    QCOMPARE(state().money(), money);
    QCOMPARE(state().subscribers(), subscribers);
}

// Taps the answer and waits for the story to come to rest on `passage`.
void TestPlaythrough::choose(const QString& caption, const QString& passage)
{
    QWidget* row = answerRow(caption);
    if (!row)
        return;
    const QString from = state().currentLevel();
    tap(row);
    if (QTest::currentTestFailed())
        return;
    settle();
    QVERIFY2(state().currentLevel() == passage,
             qPrintable(QStringLiteral("\"%1\" at \"%2\" led to \"%3\", not \"%4\"")
                            .arg(caption, from, state().currentLevel(), passage)));
    QVERIFY2(
        topScreen() == m_game,
        qPrintable(
            QStringLiteral("\"%1\" at \"%2\" left %3 on top").arg(caption, from, describe(topScreen()))));
    expectPassage(passage);
}

void TestPlaythrough::play(std::initializer_list<Step> script)
{
    for (const Step& step : script) {
        choose(QString::fromUtf8(step.answer), QString::fromUtf8(step.passage));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestPlaythrough::relaunch()
{
    m_game.clear();
    m_delegate.reset();
    settle();
    Animator::shared().settle(5);
    state().levels().clear();
    KeyValueStore::shared().reopen();
    m_delegate = Launch::start();
    QVERIFY(m_delegate);
    // A new process would make the remote configuration anew, and its
    // first fetch cycle routes on to the menu.
    RemoteConfiguration::shared().fetch();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QVERIFY2(runUntil([this] { return qobject_cast<MainMenuController*>(topScreen()) != nullptr; }),
             qPrintable(describe(topScreen()) + QStringLiteral(" is on top after the relaunch")));
    settle();
}

void TestPlaythrough::tapPlay()
{
    auto* menu = qobject_cast<MainMenuController*>(topScreen());
    QVERIFY2(menu, qPrintable(describe(topScreen()) + QStringLiteral(" is on top, not the main menu")));
    tap(menu->button(MenuButtonType::play));
    if (QTest::currentTestFailed())
        return;
    settle();
    m_game = qobject_cast<OfficeController*>(topScreen());
    QVERIFY2(m_game, qPrintable(describe(topScreen()) + QStringLiteral(" is on top after Play")));
    QCOMPARE(navigation()->screens().size(), 2);
}

// From the office's hire button to the hire of one candidate, with every
// screen on the way.
void TestPlaythrough::hire(Teams kind, int row, const QString& name, const QString& identifier,
                           const QString& passage)
{
    Office* office = officeScene();
    // The button comes up a second after the answer and fades in over one.
    QVERIFY2(runUntil([office] { return office->btn_hire->alpha() > 0.99; }, 2.5),
             "the hire button never came up");
    QVERIFY2(!office->isDisabled, "the office does not take taps while the hire button is up");
    const QPointF hireButton =
        office->btn_hire->scenePosition() + QPointF(0, office->btn_hire->size().height()); // its middle
    STEP(tapScene(UiTest::child<SceneView>(m_game, "view_scene"), hireButton));
    settle();

    auto* hiring = qobject_cast<TeamController*>(topScreen());
    QVERIFY2(hiring, qPrintable(describe(topScreen()) + QStringLiteral(" is on top after the hire button")));
    QVERIFY(hiring->openedByStory());
    QVERIFY(hiring->currentTeam() == kind);
    QCOMPARE(hiring->resumes().size(), 3);
    if (kind == Teams::developers)
        shot(QStringLiteral("hiring"));

    auto* list = UiTest::child<TableView>(hiring, "tableView");
    QVERIFY(list);
    auto* candidate = qobject_cast<TeamMemberShopCell*>(list->cellForRowAt(row));
    QVERIFY(candidate);
    auto* shownName = UiTest::child<Label>(candidate, "label_name");
    QVERIFY(shownName);
    QCOMPARE(shownName->text(), name);
    auto* learnMore = UiTest::child<UIDefaultButton>(candidate, "button_learnMore");
    STEP(scrollIntoView(list, learnMore));
    STEP(tap(learnMore));
    settle();

    auto* card = qobject_cast<ResumeVC*>(topScreen());
    QVERIFY2(card, qPrintable(describe(topScreen()) + QStringLiteral(" is on top after Learn more")));
    auto* cardName = UiTest::child<Label>(card, "label_name");
    auto* hireOnCard = UiTest::child<UIDefaultButton>(card, "button_hire");
    QVERIFY(cardName && hireOnCard);
    QCOMPARE(cardName->text(), name);
    QCOMPARE(hireOnCard->title(), Strings::localized(QStringLiteral("hire")).toUpper());
    if (kind == Teams::developers)
        shot(QStringLiteral("resume"));
    STEP(tap(hireOnCard));
    settle();

    QVERIFY2(topScreen() == m_game,
             qPrintable(describe(topScreen()) + QStringLiteral(" is on top after the hire")));
    QCOMPARE(state().text(HiringRules::hireKey(kind)), std::optional<QString>(identifier));
    QCOMPARE(state().currentLevel(), passage);
    expectPassage(passage);
    QCOMPARE(office->btn_hire->alpha(), 0.0);
}

// The shop's category tile, tapped as a player does (the strip scrolls it
// into view first).
void TestPlaythrough::tapCategory(ShopController* shop, int category)
{
    auto* strip = UiTest::child<TableView>(shop, "collectionView_categories");
    QVERIFY(strip);
    const int position = TopCell::tilePosition(category);
    strip->scrollToRow(position);
    settle();
    STEP(tap(strip->cellForRowAt(position)));
    settle();
}

// The shop's tile of a product on the category page shown, if it has one.
ProductCell* TestPlaythrough::productTile(ShopController* shop, const QString& product)
{
    return shop->findChild<ProductCell*>(QStringLiteral("product_") + product);
}

// From the shop's page to the product browser on one of its products.
ProductController* TestPlaythrough::openProduct(ShopController* shop, const QString& product)
{
    auto* items = UiTest::child<TableView>(shop, "collectionView_items");
    const QList<Product> products = ShopCategories::fromIndex(shop->activeIndex())->products();
    const auto found = std::find_if(products.begin(), products.end(),
                                    [&product](const Product& p) { return p.id == product; });
    if (!items || found == products.end()) {
        QTest::qFail(qPrintable(QStringLiteral("the shop's page lists no ") + product), __FILE__, __LINE__);
        return nullptr;
    }
    const int position = int(found - products.begin());
    items->scrollToRow(position);
    settle();
    tap(items->cellForRowAt(position));
    if (QTest::currentTestFailed())
        return nullptr;
    settle();
    auto* browser = qobject_cast<ProductController*>(topScreen());
    if (!browser)
        QTest::qFail(qPrintable(describe(topScreen()) + QStringLiteral(" is on top, not the browser")), __FILE__,
                     __LINE__);
    return browser;
}

// The unlock button of the card the browser shows.
UICircularUnlockButton* TestPlaythrough::unlockButton(ProductController* browser)
{
    auto* pager = UiTest::child<PagingTableView>(browser, "collectionView");
    auto* card = pager ? qobject_cast<ProductCard*>(pager->cellForRowAt(pager->currentPage())) : nullptr;
    if (!card) {
        QTest::qFail("the browser shows no product card", __FILE__, __LINE__);
        return nullptr;
    }
    return UiTest::child<UICircularUnlockButton>(card, "button_unlock");
}

// From a shopping answer's shop to the purchase of one product.
void TestPlaythrough::buy(int category, const QString& product, const QString& passage)
{
    auto* shop = qobject_cast<ShopController*>(topScreen());
    QVERIFY2(shop, qPrintable(describe(topScreen()) + QStringLiteral(" is on top, not the shop")));
    if (shop->activeIndex() != category) {
        STEP(tapCategory(shop, category));
        QCOMPARE(shop->activeIndex(), category);
    }
    QVERIFY2(productTile(shop, product), qPrintable(QStringLiteral("the shop lists no ") + product));
    ProductController* browser = openProduct(shop, product);
    QVERIFY(browser);
    UICircularUnlockButton* button = unlockButton(browser);
    QVERIFY(button && ui::userInteractionEnabled(button));
    const qint64 money = state().money();
    const QString from = state().currentLevel();
    STEP(tap(button));
    settle();
    QVERIFY2(topScreen() == m_game,
             qPrintable(describe(topScreen()) + QStringLiteral(" is on top after a purchase")));
    QVERIFY2(state().currentLevel() == passage,
             qPrintable(QStringLiteral("buying %1 at \"%2\" led to \"%3\", not \"%4\"")
                            .arg(product, from, state().currentLevel(), passage)));
    expectPassage(passage);
    // The story's purchases are free; only the passage's own change counts,
    // and that is the price the product's card shows.
    const Level* level = Level::find(passage);
    QVERIFY(level);
    QCOMPARE(state().money(), money + level->money);
    const auto bought = ShopCategories::productWithId(category, product);
    QVERIFY(bought);
    QCOMPARE(state().money(), money - bought->price);
}

// The round back arrow of a screen's top bar (or of its corner, as the
// product browser has it).
void TestPlaythrough::goBackFrom(Screen* screen)
{
    QVERIFY(screen);
    auto* bar = screen->findChild<UINavBar*>();
    QWidget* back = bar ? bar->findChild<QWidget*>(QStringLiteral("button_back"))
                        : screen->findChild<QWidget*>(QStringLiteral("button_back"));
    QVERIFY2(back, qPrintable(describe(screen) + QStringLiteral(" has no back button")));
    STEP(tap(back));
    settle();
}

CreditCardCustomizationController* TestPlaythrough::openCustomization(UITopUpController* topUp, int index)
{
    // A tap on `target`, then the screen on top, as the expected kind.
    auto tapTo = [this]<typename Next>(QWidget* target, Next*, const char* what) -> Next* {
        tap(target);
        if (QTest::currentTestFailed())
            return nullptr;
        settle();
        auto* next = qobject_cast<Next*>(topScreen());
        if (!next)
            QTest::qFail(qPrintable(describe(topScreen()) + QStringLiteral(" is on top, not ") +
                                    QLatin1String(what)),
                         __FILE__, __LINE__);
        return next;
    };
    auto* accounts = tapTo(UiTest::child<QWidget>(topUp, "cell_notEnough"),
                           static_cast<BankAccountsController*>(nullptr), "the bank's accounts");
    if (!accounts)
        return nullptr;
    auto* carousel = UiTest::child<CarouselView>(accounts, "collectionView");
    if (!carousel || !carousel->cellForRowAt(index)) {
        QTest::qFail("the accounts show too few accounts", __FILE__, __LINE__);
        return nullptr;
    }
    // A thumb's swipe per account, right to left, until it is the current one.
    for (int swipes = 0; carousel->currentPage() < index && swipes < 6; ++swipes) {
        const QPoint middle = carousel->mapTo(window(), carousel->rect().center());
        UiTest::dragFrom(window(), middle + QPoint(100, 0), middle - QPoint(100, 0));
        settle();
    }
    if (carousel->currentPage() != index) {
        QTest::qFail(qPrintable(QStringLiteral("the carousel stopped at account %1, not %2")
                                    .arg(carousel->currentPage())
                                    .arg(index)),
                     __FILE__, __LINE__);
        return nullptr;
    }
    auto* details = tapTo(carousel->cellForRowAt(index), static_cast<BankAccountDetailsController*>(nullptr),
                          "the account's details");
    if (!details)
        return nullptr;
    if (details->card() != accounts->cards().at(index)) {
        QTest::qFail(qPrintable(QStringLiteral("the details show %1").arg(details->card().id())), __FILE__,
                     __LINE__);
        return nullptr;
    }
    return tapTo(UiTest::child<QWidget>(details, "button_upgrade"),
                 static_cast<CreditCardCustomizationController*>(nullptr), "the card's customisation");
}

void TestPlaythrough::expectBankClosedTo(UITopUpController* topUp, const QString& card)
{
    QCOMPARE(topScreen(), topUp);
    QVERIFY(!topUp->presentedScreen());
    QVERIFY(!window()->findChild<BankAccountsController*>());
    QVERIFY(!window()->findChild<BankAccountDetailsController*>());
    QVERIFY(!window()->findChild<CreditCardCustomizationController*>());
    QCOMPARE(state().chosenCard(), std::optional<QString>(card));
    auto* row = UiTest::child<QWidget>(topUp, "cell_notEnough");
    QVERIFY(row && row->isVisible());
    QCOMPARE(UiTest::child<Label>(row, "label_top")->text(),
             Strings::localized(QStringLiteral("card_manage_title")));
}

void TestPlaythrough::shot(const QString& name)
{
    UiTest::saveScreenshot(
        window(), QStringLiteral("playthrough-%1-%2").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name));
}

// --- The game -------------------------------------------------------------

void TestPlaythrough::launchRoutesThroughLoadingToTheMainMenu()
{
    // The whole shipped story is there (read after the first frame, or
    // sooner when something asks for a passage).
    QVERIFY(state().levels().size() > 100);
    QVERIFY(Level::find(QStringLiteral("Favourite ending")));
    QCOMPARE(state().currentLevel(), QStringLiteral("Start of the way"));
    QVERIFY2(qobject_cast<MainMenuController*>(topScreen()) ||
                 topScreen()->objectName() == QLatin1String("loading"),
             qPrintable(describe(topScreen())));

    // Without a remote configuration the loading screen gives way at once.
    QVERIFY2(runUntil([this] { return qobject_cast<MainMenuController*>(topScreen()) != nullptr; }),
             qPrintable(describe(topScreen()) + QStringLiteral(" is still on top")));
    settle();
    auto* menu = qobject_cast<MainMenuController*>(topScreen());
    QVERIFY(navigation());
    QCOMPARE(navigation()->screens().size(), 1);
    QVERIFY(menu->scene());
    QVERIFY(menu->button(MenuButtonType::play));
    QCOMPARE(UiTest::child<Label>(menu->button(MenuButtonType::play), "label_title")->text(), QStringLiteral("Play"));
    // A copy with no support address keeps Contact us, second of three.
    QVERIFY(menu->button(MenuButtonType::contact));
    QCOMPARE(menu->button(MenuButtonType::contact)->y(),
             menu->button(MenuButtonType::play)->y() + MainMenuController::buttonHeight +
                 MainMenuController::buttonSpacing);
    QCOMPARE(menu->button(MenuButtonType::otherGames)->y(),
             menu->button(MenuButtonType::contact)->y() + MainMenuController::buttonHeight +
                 MainMenuController::buttonSpacing);
    shot(QStringLiteral("main-menu"));
}

void TestPlaythrough::playOpensTheFirstPassageWithTheMentor()
{
    // Impatient double clicks open one screen each.
    auto* menu = qobject_cast<MainMenuController*>(topScreen());
    QVERIFY(menu);
    STEP(doubleTap(menu->button(MenuButtonType::otherGames)));
    settle();
    QCOMPARE(navigation()->screens().size(), 2);
    auto* others = qobject_cast<OtherGamesController*>(topScreen());
    QVERIFY2(others, qPrintable(describe(topScreen())));
    STEP(tap(UiTest::child<ImageButton>(others, "button_back")));
    settle();
    QCOMPARE(topScreen(), menu);
    STEP(doubleTap(menu->button(MenuButtonType::play)));
    settle();
    QCOMPARE(navigation()->screens().size(), 2);
    QVERIFY2(qobject_cast<OfficeController*>(topScreen()), qPrintable(describe(topScreen())));
    STEP(tap(UiTest::child<ImageButton>(qobject_cast<OfficeController*>(topScreen()), "button_home")));
    settle();
    STEP(tapPlay());
    expectPassage(QStringLiteral("Start of the way"));
    const QString text = StoryViewParts::text(panel())->text();
    QVERIFY2(text.startsWith(QStringLiteral("Zav: So you are Odile's grandchild.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("She left you $600")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("%@")));
    // The mentor speaks: he stands beside the panel, the office dims behind.
    QVERIFY(mentorShown());
    QCOMPARE(ui::alpha(UiTest::child<View>(m_game, "view_zavOverlay")), 1.0);
    QCOMPARE(UiTest::child<Label>(m_game, "label_name")->text(), Strings::localized(QStringLiteral("woah")));
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$0"));
    QCOMPARE(UiTest::child<DataView>(m_game, "view_subscribers")->text(), QStringLiteral("0"));
    QVERIFY(UiTest::child<ImageButton>(m_game, "button_relocate")->isHidden());
    QVERIFY(officeScene() && officeScene()->isDisabled);
    expectBalances(0, 0);
    shot(QStringLiteral("game-mentor"));
}

void TestPlaythrough::foundingChapter()
{
    STEP(play({{"Who are you, exactly?", "About Zav"}, {"Then teach me", "The inheritance"}}));
    // Grandmother's money arrives, and the office is no longer the mentor's.
    expectBalances(600000, 0);
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$600K"));
    QCOMPARE(ui::alpha(UiTest::child<View>(m_game, "view_zavOverlay")), 0.0);
    QVERIFY(!mentorShown());

    STEP(play({{"Ask Zav where to start", "Zav on ideas"}, {"The ferry is always late", "Ferry idea"}}));
    // A "back|" answer reads "Back" and returns to the question.
    STEP(play({{"Back", "Zav on ideas"},
               {"There's nothing to watch", "Nothing to watch"},
               {"Local films, then?", "Local films"},
               {"Let's just build it", "Just build it"},
               {"Fine, ten coffees", "Test the idea"},
               {"What did they say?", "Interview results"},
               {"Ignore the crying man", "Ignore Bertil"},
               {"Calling him now", "Bertil"},
               {"You're hired, Bertil", "Bertil's terms"},
               {"Tell Zav", "Zav on validation"},
               {"A cheap one", "Cheap lawyer"},
               {"Off to the registry", "Registry queue"}}));
    // A timed passage names its time.
    const QString timed = StoryViewParts::text(panel())->text();
    QVERIFY2(timed.contains(QStringLiteral("You wait 45 min behind")), qPrintable(timed));
    STEP(play({{"Officially a founder!", "Zav on names"},
               {"Brainstorm with Zav", "Brainstorm"},
               {"Cross out the silly ones", "Three names"}}));
    expectBalances(600000 - 300 - 500 - 1500, 0);
    QVERIFY(!state().company());
}

void TestPlaythrough::brandChoicePutsTheLogoOnTheWall()
{
    Office* office = officeScene();
    QCOMPARE(office->logotype_filmflix->alpha(), 0.0);
    STEP(tap(answerRow(QStringLiteral("FilmFlix"))));
    QCOMPARE(state().company(), std::optional<QString>(QStringLiteral("FilmFlix")));
    QCOMPARE(state().currentLevel(), QStringLiteral("Named FilmFlix"));

    // The story steps aside; the logo goes up 0.7 s after the tap.
    advance(0.6);
    QCOMPARE(ui::alpha(panel()), 0.0);
    QCOMPARE(office->logotype_filmflix->alpha(), 0.0);
    advance(0.6);
    QVERIFY(office->logotype_filmflix->alpha() > 0);
    QCOMPARE(office->logotype_cineplus->alpha(), 0.0);
    QCOMPARE(office->logotype_movietv->alpha(), 0.0);
    advance(0.4);
    QCOMPARE(ui::alpha(panel()), 0.0);
    shot(QStringLiteral("brand-logo"));
    // The story comes back 1.5 s after the logo.
    advance(0.7);
    QVERIFY(ui::alpha(panel()) > 0);
    settle();
    expectPassage(QStringLiteral("Named FilmFlix"));
    QCOMPARE(office->logotype_filmflix->alpha(), 1.0);
    // The header names the company at once, not only after a relaunch.
    QCOMPARE(UiTest::child<Label>(m_game, "label_name")->text(), QStringLiteral("FilmFlix"));
}

void TestPlaythrough::appLookAndIconAreBoughtOnCards()
{
    STEP(play({{"Next", "The look"}}));
    GameLogoCell* dark = cardShowing(QStringLiteral("images_interface_dark"));
    QVERIFY(dark);
    auto* darkBuy = UiTest::child<UIDefaultButton>(dark, "button_buy");
    QVERIFY(darkBuy);
    QCOMPARE(darkBuy->title(), QStringLiteral("Buy for $8,000"));
    // The picture itself is no button.
    STEP(tap(UiTest::child<ImageView>(dark, "imageView_logo")->parentWidget()));
    settle();
    QCOMPARE(state().currentLevel(), QStringLiteral("The look"));
    STEP(tap(darkBuy));
    settle();
    QCOMPARE(state().currentLevel(), QStringLiteral("Dark player"));
    expectPassage(QStringLiteral("Dark player"));
    expectBalances(597700 - 8000, 0);

    STEP(play({{"Now the icon", "The icon"}}));
    // The icons are drawn in the chosen brand.
    GameLogoCell* round = cardShowing(QStringLiteral("images_logo_filmflix_round"));
    QVERIFY(round);
    QVERIFY(cardShowing(QStringLiteral("images_logo_filmflix_square")));
    STEP(tap(UiTest::child<UIDefaultButton>(round, "button_buy")));
    settle();
    expectPassage(QStringLiteral("Round icon"));
    expectBalances(589700 - 2000, 0);

    STEP(play({{"Show it to the world", "Teaser"},
               {"Only 150?", "Zav on small crowds"},
               {"Write 150 e-mails", "Kitchen table"}}));
    expectBalances(587700, 150);
    QCOMPARE(UiTest::child<DataView>(m_game, "view_subscribers")->text(), QStringLiteral("150"));
}

void TestPlaythrough::officeIsRentedOnTheCityMap()
{
    STEP(tap(answerRow(QStringLiteral("Look for an office"))));
    settle();
    QCOMPARE(state().currentLevel(), QStringLiteral("Find an office"));
    auto* map = qobject_cast<CityController*>(topScreen());
    QVERIFY2(map, qPrintable(describe(topScreen()) + QStringLiteral(" is on top, not the city map")));
    QVERIFY(map->openedByStory());
    QVERIFY(UiTest::child<ImageButton>(map, "button_back")->isHidden());
    // The mentor explains the map over it first.
    expectPassage(QStringLiteral("Find an office"), map);
    STEP(tap(answerRow(QStringLiteral("Show me the map"), map)));
    settle();
    QCOMPARE(ui::alpha(panel(map)), 0.0);
    QCOMPARE(state().currentLevel(), QStringLiteral("Find an office"));

    // The markers fade in over a second; the loft's is tapped where it
    // stands on the map.
    advance(1.0);
    shot(QStringLiteral("city-map"));
    SpriteNode* loft = map->scene()->marker(OfficeType::small);
    QVERIFY(loft->alpha() > 0.99);
    STEP(tapScene(UiTest::child<SceneView>(map, "view_scene"), loft->scenePosition() + QPointF(0, loft->size().height() / 2)));
    settle();
    QCOMPARE(UiTest::child<OfficeOfferView>(map, "view_office")->type, OfficeType(OfficeType::small));
    QVERIFY(window()->rect().contains(UiTest::child<OfficeOfferView>(map, "view_office")->geometry()));
    QCOMPARE(UiTest::child<Label>(UiTest::child<OfficeOfferView>(map, "view_office"), "label_title")->text(), Strings::localized(QStringLiteral("office_small_title")));
    QVERIFY(!UiTest::child<RentButton>(UiTest::child<OfficeOfferView>(map, "view_office"), "button_rent")->isRented());
    shot(QStringLiteral("city-map-offer"));

    // Renting from the story costs nothing, and the office is ours at the
    // tap, saved together with the story's step to the follow-up: a game
    // closed during the flight relaunches there.
    STEP(tap(UiTest::child<RentButton>(UiTest::child<OfficeOfferView>(map, "view_office"), "button_rent")));
    QCOMPARE(state().office(), std::optional<QString>(QStringLiteral("small")));
    QCOMPARE(state().currentLevel(), QStringLiteral("Small office life"));
    expectBalances(587700 - 6000, 150);
    // The camera flies to the building, then the map closes by itself.
    advance(1.2);
    QPointer<CityController> flying(map);
    QVERIFY(map->scene()->camera()->xScale() < 1.0);
    settle();
    QVERIFY(flying.isNull());
    QVERIFY(!m_game->presentedScreen());
    QCOMPARE(topScreen(), m_game.data());

    // Back in the office: the loft, and the story follows up on it.
    QCOMPARE(state().currentLevel(), QStringLiteral("Small office life"));
    expectPassage(QStringLiteral("Small office life"));
    expectBalances(587700 - 6000, 150);
    QCOMPARE(officeScene()->wall_top->texture(), QStringLiteral("images_wallTop"));
    QVERIFY(!officeScene()->office_small_clock->isHidden());
    QVERIFY(officeScene()->office_garage_pump->isHidden());
    QVERIFY(!UiTest::child<ImageButton>(m_game, "button_relocate")->isHidden());

    STEP(play({{"Whose cat is that?", "Loft cat"},
               {"Keep the cat", "Office cat"},
               {"Priorities", "Settled in"},
               {"Who comes first?", "Team time"}}));
    expectBalances(581700, 250);
}

void TestPlaythrough::fourHiresFillTheDesks()
{
    Office* office = officeScene();
    QVERIFY(office->developer_human->isHidden());

    // Each hiring answer puts the story away and brings up the hire button.
    STEP(tap(answerRow(QStringLiteral("Open the hiring board"))));
    QCOMPARE(state().currentLevel(), QStringLiteral("Hiring developers"));
    advance(0.5);
    QCOMPARE(ui::alpha(panel()), 0.0);
    QCOMPARE(office->btn_hire->alpha(), 0.0);
    advance(0.7);
    QVERIFY(office->btn_hire->alpha() > 0);
    settle();

    // Home, then Play: the game screen comes up at the hiring passage, whose
    // only way on is the hire button. It is there, past the story.
    STEP(tap(UiTest::child<ImageButton>(m_game, "button_home")));
    settle();
    STEP(tapPlay());
    office = officeScene();
    expectPassage(QStringLiteral("Hiring developers"));
    STEP(swipe(300, 520));
    QVERIFY2(runUntil([office] { return office->btn_hire->alpha() > 0.99; }, 2.5),
             "no hire button after Home and Play at a hiring passage");
    STEP(hire(Teams::developers, 1, QStringLiteral("Jack Page"), QStringLiteral("jackpage"),
              QStringLiteral("Jack joins")));
    QVERIFY(!office->developer_table->isHidden());
    QVERIFY(!office->developer_human->isHidden());
    QCOMPARE(office->developer_name->text(), QStringLiteral("Jack Page"));
    QVERIFY(office->designer_human->isHidden());

    // The story is back over the office, so the office rests: no name badges,
    // and a tap on a desk above the panel does nothing.
    QCOMPARE(office->view_developer_name->alpha(), 0.0);
    const qint64 before = state().money();
    STEP(tapScene(UiTest::child<SceneView>(m_game, "view_scene"), office->developer_table->scenePosition()));
    settle();
    QCOMPARE(topScreen(), m_game.data());
    QCOMPARE(state().money(), before);
    expectPassage(QStringLiteral("Jack joins"));
    expectBalances(581700 - 500, 250);

    STEP(play({{"Let's see some code", "First prototype"}, {"Show Zav", "Design time"}}));
    STEP(tap(answerRow(QStringLiteral("Open the hiring board"))));
    settle();
    QCOMPARE(state().currentLevel(), QStringLiteral("Hiring designers"));
    STEP(hire(Teams::designers, 2, QStringLiteral("Chuck Allen"), QStringLiteral("chuckallen"),
              QStringLiteral("Chuck joins")));
    QVERIFY(!office->designer_human->isHidden());
    QCOMPARE(office->designer_name->text(), QStringLiteral("Chuck Allen"));

    STEP(play({{"Test it on real people", "Hallway test"}, {"One whole subscriber!", "Marketing time"}}));
    STEP(tap(answerRow(QStringLiteral("Open the hiring board"))));
    settle();
    QCOMPARE(state().currentLevel(), QStringLiteral("Hiring marketers"));

    // Closed and started again at a hiring passage: the same.
    STEP(relaunch());
    STEP(tapPlay());
    office = officeScene();
    expectPassage(QStringLiteral("Hiring marketers"));
    QVERIFY(!office->designer_human->isHidden());
    STEP(swipe(300, 520));
    QVERIFY2(runUntil([office] { return office->btn_hire->alpha() > 0.99; }, 2.5),
             "no hire button after a relaunch at a hiring passage");
    // The third candidate is further down the list.
    STEP(hire(Teams::marketers, 3, QStringLiteral("Baz Glass"), QStringLiteral("bazglass"),
              QStringLiteral("Baz joins")));
    QVERIFY(!office->marketer_human->isHidden());
    QCOMPARE(office->marketer_name->text(), QStringLiteral("Baz Glass"));
    expectBalances(581200 - 3000, 251 + 1200);

    STEP(play({{"Keep them coming", "Waiting list"}, {"That's not good", "Admin time"}}));
    STEP(tap(answerRow(QStringLiteral("Open the hiring board"))));
    settle();
    QCOMPARE(state().currentLevel(), QStringLiteral("Hiring system admins"));
    STEP(hire(Teams::systemadmins, 1, QStringLiteral("Greg Randolph"), QStringLiteral("gregrandolph"),
              QStringLiteral("Greg joins")));
    QVERIFY(!office->admin_human->isHidden());
    QCOMPARE(office->sysAdmin_name->text(), QStringLiteral("Greg Randolph"));

    STEP(play({{"Gather the team", "Team photo"}}));
    expectBalances(578200, 1451);
}

void TestPlaythrough::officeCanBeLookedAtAndTheGameResumed()
{
    // Swiping down puts the story away to show the office and its team.
    STEP(swipe(300, 520));
    advance(0.6);
    QCOMPARE(ui::alpha(panel()), 0.0);
    QVERIFY(!officeScene()->isDisabled);
    QCOMPARE(officeScene()->view_developer_name->alpha(), 1.0);
    shot(QStringLiteral("office-team"));
    // Left alone, the office suggests swiping back up.
    advance(3.5);
    QVERIFY(ui::alpha(UiTest::child<QWidget>(m_game, "stackView_swipe")) > 0.99);
    STEP(swipe(640, 380));
    settle();
    QCOMPARE(ui::alpha(UiTest::child<QWidget>(m_game, "stackView_swipe")), 0.0);
    QVERIFY(officeScene()->isDisabled);
    expectPassage(QStringLiteral("Team photo"));
    QCOMPARE(officeScene()->view_developer_name->alpha(), 0.0);
    QCOMPARE(state().currentLevel(), QStringLiteral("Team photo"));

    // Home goes back to the main menu; Play picks the game up where it was.
    QPointer<OfficeController> first(m_game);
    STEP(tap(UiTest::child<ImageButton>(m_game, "button_home")));
    settle();
    QVERIFY(qobject_cast<MainMenuController*>(topScreen()));
    QVERIFY(first.isNull());
    STEP(tapPlay());
    expectPassage(QStringLiteral("Team photo"));
    QCOMPARE(UiTest::child<Label>(m_game, "label_name")->text(), QStringLiteral("FilmFlix"));
    QCOMPARE(officeScene()->logotype_filmflix->alpha(), 1.0);
    QCOMPARE(officeScene()->wall_top->texture(), QStringLiteral("images_wallTop"));
    for (Human* human : {officeScene()->developer_human, officeScene()->designer_human,
                         officeScene()->marketer_human, officeScene()->admin_human})
        QVERIFY(!human->isHidden());
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$578K"));
    QCOMPARE(UiTest::child<DataView>(m_game, "view_subscribers")->text(), QLocale().toString(1451));
}

void TestPlaythrough::shoppingForTheLaunch()
{
    STEP(play({{"Ask Zav what's next", "Zav on teams"}, {"Read the list", "Shopping list"}}));

    // Computers: the shop opens on its computers; a look at the engines first.
    STEP(tap(answerRow(QStringLiteral("We need computers"))));
    settle();
    auto* shop = qobject_cast<ShopController*>(topScreen());
    QVERIFY2(shop, qPrintable(describe(topScreen())));
    QVERIFY(shop->openedByStory());
    QCOMPARE(shop->activeIndex(), 0);
    QCOMPARE(state().currentLevel(), QStringLiteral("Shopping list"));
    QVERIFY(productTile(shop, QStringLiteral("medium")));
    // No engine is owned yet: its tile leaves the page on the computers.
    STEP(tapCategory(shop, 1));
    QCOMPARE(shop->activeIndex(), 0);
    QVERIFY(productTile(shop, QStringLiteral("medium")));
    QVERIFY(!productTile(shop, QStringLiteral("engine+ pro")));
    shot(QStringLiteral("shop"));
    STEP(buy(0, QStringLiteral("medium"), QStringLiteral("Solid computers")));
    QCOMPARE(state().computer(), std::optional<QString>(QStringLiteral("medium")));
    for (SpriteNode* computer : officeScene()->computerNodes()) {
        QVERIFY(!computer->isHidden());
        QCOMPARE(computer->texture(), QStringLiteral("images_computers_medium"));
    }

    STEP(play({{"Back to the list", "Shopping list"}}));
    STEP(tap(answerRow(QStringLiteral("We need cloud servers"))));
    settle();
    QCOMPARE(qobject_cast<ShopController*>(topScreen())->activeIndex(), 2);
    STEP(buy(2, QStringLiteral("DigiCloud"), QStringLiteral("Sensible servers")));
    QCOMPARE(state().cloudServer(), std::optional<QString>(QStringLiteral("DigiCloud")));

    STEP(play({{"Back to the list", "Shopping list"}}));
    STEP(tap(answerRow(QStringLiteral("We need a hosting plan"))));
    settle();
    QCOMPARE(qobject_cast<ShopController*>(topScreen())->activeIndex(), 3);
    // The last plan is below the fold.
    STEP(buy(3, QStringLiteral("High"), QStringLiteral("High hosting")));
    QCOMPARE(state().hosting(), std::optional<QString>(QStringLiteral("High")));

    // The engine answer opens the engines; the player browses the hostings
    // and comes back.
    STEP(play({{"Back to the list", "Shopping list"}}));
    STEP(tap(answerRow(QStringLiteral("We need a video engine"))));
    settle();
    shop = qobject_cast<ShopController*>(topScreen());
    QVERIFY(shop);
    QCOMPARE(shop->activeIndex(), 1);
    STEP(tapCategory(shop, 3));
    QCOMPARE(shop->activeIndex(), 3);
    QVERIFY(!productTile(shop, QStringLiteral("engine+ pro")));
    // What is owned says so and cannot be bought again.
    ProductCell* owned = productTile(shop, QStringLiteral("High"));
    QVERIFY(owned);
    QVERIFY(owned->isShownBought());
    ProductController* browser = openProduct(shop, QStringLiteral("High"));
    QVERIFY(browser);
    UICircularUnlockButton* bought = unlockButton(browser);
    QVERIFY(bought);
    QVERIFY(!ui::userInteractionEnabled(bought));
    STEP(goBackFrom(browser));
    QCOMPARE(topScreen(), shop);
    STEP(buy(1, QStringLiteral("engine+ pro"), QStringLiteral("Pro engine")));
    QCOMPARE(state().engine(), std::optional<QString>(QStringLiteral("engine+ pro")));

    STEP(play({{"That's everything", "Done shopping?"}, {"All four, yes", "Film rights"}}));
    expectBalances(453200, 1751);
}

void TestPlaythrough::launchAsksForARating()
{
    STEP(play({{"The attic and a prayer", "The attic and a prayer"},
               {"Are we ready?", "Beta test"},
               {"Invite 200 testers", "Beta running"},
               {"Read the bugs", "Bug triage"},
               {"Fix the worst, launch Friday", "Launch Friday"},
               {"Now, the price", "Pricing"},
               {"$8 a month", "Eight dollars"},
               {"Launch is tomorrow", "Launch eve"},
               {"Go home and sleep", "Launch morning"},
               {"Press the button", "Launch day"}}));
    expectBalances(453200 + 20000, 1751 + 600 + 5000);
    QVERIFY(!state().haveSeenReview());
    QVERIFY(UiTest::child<UIRatingView>(m_game, "view_rating")->isHidden());

    // Leaving the launch passage asks for stars, once.
    STEP(tap(answerRow(QStringLiteral("We did it!"))));
    settle();
    QCOMPARE(state().currentLevel(), QStringLiteral("Celebration"));
    QVERIFY(state().haveSeenReview());
    UIRatingView* rating = UiTest::child<UIRatingView>(m_game, "view_rating");
    QVERIFY(!rating->isHidden());
    QCOMPARE(rating->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^star_[1-5]$"))).size(), 5);
    QCOMPARE(UiTest::child<Label>(rating, "label_rating")->text(), Strings::localized(QStringLiteral("rating_title")));
    shot(QStringLiteral("rating"));

    // The pop-up lies over the story: the answers beneath take no taps.
    QWidget* underneath = answerRow(QStringLiteral("Noted. Now, cake."));
    QVERIFY(underneath);
    QVERIFY(rating->isAncestorOf(window()->childAt(UiTest::centreOf(underneath))) ||
            window()->childAt(UiTest::centreOf(underneath)) == rating);

    STEP(tap(UiTest::child<QAbstractButton>(rating, "star_3")));
    advance(0.7);
    QCOMPARE(UiTest::child<Label>(rating, "label_rating")->text(), Strings::localized(QStringLiteral("rating_subtitle")));
    shot(QStringLiteral("rating-thanks"));
    settle();
    QVERIFY(rating->isHidden());
    STEP(play({{"Noted. Now, cake.", "First payday"}}));
    expectBalances(473200 - 35000, 7351);
}

void TestPlaythrough::moneyBadgeAndRestartButton()
{
    const QString here = state().currentLevel();
    // The money badge opens the top-up screen, which asks nothing.
    STEP(tap(UiTest::child<DataView>(m_game, "view_money")));
    settle();
    auto* topUp = qobject_cast<UITopUpController*>(topScreen());
    QVERIFY2(topUp, qPrintable(describe(topScreen())));
    QVERIFY(!topUp->isInsufficientFunds);
    auto* rows = UiTest::child<TableView>(topUp, "collectionView");
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 0);
    shot(QStringLiteral("top-up"));
    STEP(goBackFrom(topUp));
    QCOMPARE(topScreen(), m_game.data());
    expectPassage(here);

    // Start over? Cancel keeps everything.
    STEP(tap(UiTest::child<ImageButton>(m_game, "button_restart")));
    settle();
    Screen* alert = topScreen();
    QCOMPARE(alert->objectName(), QStringLiteral("alert"));
    auto* title = alert->findChild<QLabel*>(QStringLiteral("alert_title"));
    QVERIFY(title);
    QCOMPARE(title->text(), Strings::localized(QStringLiteral("alert_startOver_title")));
    QAbstractButton* cancel = nullptr;
    QStringList titles;
    for (QAbstractButton* button : alert->findChildren<QAbstractButton*>(QStringLiteral("alert_button"))) {
        titles.append(button->text());
        if (button->text() == Strings::localized(QStringLiteral("alert_cancel")))
            cancel = button;
    }
    QCOMPARE(titles, (QStringList{Strings::localized(QStringLiteral("startOver")),
                                  Strings::localized(QStringLiteral("alert_cancel"))}));
    shot(QStringLiteral("restart-alert"));
    STEP(tap(cancel));
    settle();
    QCOMPARE(topScreen(), m_game.data());
    QCOMPARE(state().currentLevel(), here);
    expectBalances(438200, 7351);
    QCOMPARE(state().company(), std::optional<QString>(QStringLiteral("FilmFlix")));
    expectPassage(here);
}

void TestPlaythrough::unaffordableAnswerAsksForMoney()
{
    STEP(play({{"Ask Zav", "Zav on runway"},
               {"Understood", "Nine o'clock crash"},
               {"Post a funny apology", "Funny apology"},
               {"Phew", "Zav on outages"},
               {"Got it", "Hedda's review"},
               {"Write a furious reply", "Furious reply"},
               {"Oh no", "Zav on critics"},
               {"Let it go", "Sunday off"}}));

    // Somebody else's game, and back.
    STEP(tap(answerRow(QStringLiteral("Play someone else's game"))));
    settle();
    auto* others = qobject_cast<OtherGamesController*>(topScreen());
    QVERIFY2(others, qPrintable(describe(topScreen())));
    QCOMPARE(state().currentLevel(), QStringLiteral("Sunday off"));
    STEP(tap(UiTest::child<ImageButton>(others, "button_back")));
    settle();
    QCOMPARE(topScreen(), m_game.data());
    expectPassage(QStringLiteral("Sunday off"));

    STEP(play({{"Walk by the harbour", "Harbour walk"},
               {"Back to work", "Quarter report"},
               {"What do we do with it?", "Tova's pitch"},
               {"Ask Zav", "Zav on originals"},
               {"Wish her luck", "No series"},
               {"Back to work", "Vastream arrives"},
               {"Ask Zav", "Zav on giants"},
               {"How do we out-love them?", "Big decision"}}));
    expectBalances(478200, 7051);

    // $700,000 is more than the company has: the step is refused.
    STEP(tap(answerRow(QStringLiteral("Sponsor the festival"))));
    settle();
    auto* topUp = qobject_cast<UITopUpController*>(topScreen());
    QVERIFY2(topUp, qPrintable(describe(topScreen())));
    QVERIFY(topUp->isInsufficientFunds);
    auto* rows = UiTest::child<TableView>(topUp, "collectionView");
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 1);
    QWidget* notice = rows->cellForRowAt(0);
    QVERIFY(notice->isVisible());
    QStringList texts;
    for (QLabel* label : notice->findChildren<QLabel*>())
        texts.append(label->text());
    QVERIFY2(texts.contains(QStringLiteral("Not enough money")),
             qPrintable(texts.join(QStringLiteral(" | "))));
    QCOMPARE(state().currentLevel(), QStringLiteral("Big decision"));
    expectBalances(478200, 7051);
    shot(QStringLiteral("not-enough-money"));

    // The row opens the bank, where the Classic card is bought with the
    // company's money; the bank's screens close together, back to the
    // top-up screen, which stays.
    const int stacked = navigation()->screens().size();
    const Card classic = Card(Cards::Classic::blue);
    QPointer<CreditCardCustomizationController> customization = openCustomization(topUp, 0);
    QVERIFY(customization);
    QCOMPARE(customization->shownCard(), classic);
    shot(QStringLiteral("bank-customization"));
    STEP(tap(UiTest::child<QWidget>(customization, "button_upgrade")));
    settle();
    QVERIFY(!customization);
    STEP(expectBankClosedTo(topUp, classic.id()));
    QCOMPARE(navigation()->screens().size(), stacked);
    m_spentInTheBank = classic.price();
    QCOMPARE(state().money(), 478200 - m_spentInTheBank); // money first: none of the purchased money
    QCOMPARE(state().purchasedMoney(), qint64(0));
    const QList<QJsonObject> purchased = loggedEvents(QStringLiteral("Purchased Card"));
    QCOMPARE(purchased.size(), 1);
    QCOMPARE(purchased.first().value(QLatin1String("type")).toString(), QStringLiteral("classic"));
    QCOMPARE(UiTest::child<DataView>(topUp, "view_money")->text(), QStringLiteral("$476K"));

    // The card's limit counts now, but $700,000 is still out of reach: the
    // step is refused again, and the row shows the card held.
    STEP(goBackFrom(topUp));
    QCOMPARE(topScreen(), m_game.data());
    QCOMPARE(state().spendableFunds(), 478200 - m_spentInTheBank + classic.creditLimit());
    STEP(tap(answerRow(QStringLiteral("Sponsor the festival"))));
    settle();
    topUp = qobject_cast<UITopUpController*>(topScreen());
    QVERIFY2(topUp, qPrintable(describe(topScreen())));
    QCOMPARE(state().currentLevel(), QStringLiteral("Big decision"));

    // A Gold card earned with house ads: an ad closed early counts nothing,
    // one watched to the end counts before it closes, and the last one
    // takes the card for no money.
    {
        FakeRewardedAds ads;
        ads.setWatch(FakeRewardedAds::Watch::StayOpen);
        // Each ad would reward all the ads the tier asks for.
        ads.setRewardAmount(Card(Cards::Gold::gold).rewardedAdsCount());
        const Card gold = Card(Cards::Gold::gold);
        customization = openCustomization(topUp, 1);
        QVERIFY(customization);
        QCOMPARE(customization->shownCard(), gold);
        auto* watch = UiTest::child<WatchAdsButton>(customization, "button_watch");
        QVERIFY(watch && watch->isVisible());
        const qint64 toWatch = gold.rewardedAdsCount();
        QCOMPARE(watch->adsAmount(), toWatch);
        STEP(tap(watch));
        settle();
        QCOMPARE(ads.presentations(), 1);
        ads.finishShowing(false);
        settle();
        QCOMPARE(state().rewardedAds(Cards::Tier::Gold), toWatch);
        QCOMPARE(watch->adsAmount(), toWatch);
        QCOMPARE(state().chosenCard(), std::optional<QString>(classic.id()));
        QVERIFY(customization);

        STEP(tap(watch));
        settle();
        QCOMPARE(ads.presentations(), 2);
        ads.finishShowing(true);
        settle();
        QVERIFY(!customization);
        QCOMPARE(state().rewardedAds(Cards::Tier::Gold), qint64(0));
        STEP(expectBankClosedTo(topUp, gold.id()));
        QCOMPARE(state().money(), 478200 - m_spentInTheBank);
        QCOMPARE(loggedEvents(QStringLiteral("Purchased Card")).size(), 2);
    }

    // Closed and started again: the card is still the player's, and the
    // top-up screen's row shows it.
    STEP(relaunch());
    STEP(tapPlay());
    expectPassage(QStringLiteral("Big decision"));
    QCOMPARE(state().chosenCard(), std::optional<QString>(QStringLiteral("gold-gold")));
    QCOMPARE(state().spendableFunds(), 478200 - m_spentInTheBank + Card(Cards::Gold::gold).creditLimit());
    STEP(tap(answerRow(QStringLiteral("Sponsor the festival"))));
    settle();
    topUp = qobject_cast<UITopUpController*>(topScreen());
    QVERIFY2(topUp, qPrintable(describe(topScreen())));
    auto* held = UiTest::child<QWidget>(topUp, "cell_notEnough");
    QVERIFY(held && held->isVisible());
    QCOMPARE(UiTest::child<Label>(held, "label_top")->text(),
             Strings::localized(QStringLiteral("card_manage_title")));
    shot(QStringLiteral("top-up-card-held"));

    // Back, and something the company can pay for.
    STEP(goBackFrom(topUp));
    QCOMPARE(topScreen(), m_game.data());
    expectPassage(QStringLiteral("Big decision"));
    STEP(play({{"Harbour film nights", "Film nights"}}));
    expectBalances(478200 - m_spentInTheBank - 12000, 7051 + 2500);
}

void TestPlaythrough::playingOnToAnEnding()
{
    STEP(play({{"Even in the rain?", "Rainy Thursday"},
               {"Dry off", "Quill calls"},
               {"Ask Zav first", "Zav on investors"},
               {"Stay independent", "Decline Quill"},
               {"Was that wise?", "Zav on bootstrapping"},
               {"Back to the customers", "The churn problem"},
               {"A family plan", "Family plan"},
               {"Keep them here", "Zav on retention"},
               {"Define 'sleep'", "Burnout"},
               {"Take a week off", "Week off"},
               {"Back, and rested", "Year one"},
               {"Who is it?", "Vastream's offer"},
               {"Think it over", "Crossroads"},
               {"Stay local and independent", "Say no to Carver"},
               {"Tell Zav", "Zav proud"},
               {"A cheap student plan", "Student plan"},
               {"What's Vastream doing?", "Vastream stumbles"},
               {"Almost feel sorry for them", "Bertil's discovery"},
               {"Watch it", "Odile on screen"},
               {"Call Zav", "Zav remembers"},
               {"Put it on the app", "The newsreel"},
               {"What a year", "Business of the year"},
               {"One more thing", "Brimvale's favourite"},
               {"Thank you, Zav", "Favourite ending"}}));
    expectBalances(543200 - m_spentInTheBank, 26051);
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$%1K").arg((543200 - m_spentInTheBank) / 1000));
    shot(QStringLiteral("ending"));
}

void TestPlaythrough::officeShopAndAReplacement()
{
    // The office's shop charges, and the desks show the new computers at once.
    const qint64 before = state().totalMoney();
    STEP(doubleTap(UiTest::child<ImageButton>(m_game, "button_shop")));
    settle();
    QCOMPARE(navigation()->screens().size(), 3); // the menu, the game and one shop
    auto* shop = qobject_cast<ShopController*>(topScreen());
    QVERIFY2(shop, qPrintable(describe(topScreen())));
    QVERIFY(!shop->openedByStory());
    QVERIFY(productTile(shop, QStringLiteral("expensive")));
    ProductController* browser = openProduct(shop, QStringLiteral("expensive"));
    QVERIFY(browser);
    UICircularUnlockButton* unlock = unlockButton(browser);
    QVERIFY(unlock && ui::userInteractionEnabled(unlock));
    STEP(tap(unlock));
    settle();
    // Bought from the office, the browser stays open on the bought card,
    // and the office under it already has the new computers and balance.
    QCOMPARE(topScreen(), browser);
    QCOMPARE(state().computer(), std::optional<QString>(QStringLiteral("expensive")));
    const qint64 computers = ShopCategories::product(ShopCategories::Computers::expensive).price;
    QCOMPARE(state().totalMoney(), before - computers);
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->value(), before - computers);
    for (SpriteNode* computer : officeScene()->computerNodes())
        QCOMPARE(computer->texture(), QStringLiteral("images_computers_expensive"));
    STEP(goBackFrom(browser));
    QCOMPARE(topScreen(), shop);
    STEP(goBackFrom(shop));
    QCOMPARE(topScreen(), m_game.data());
    for (SpriteNode* computer : officeScene()->computerNodes()) {
        QVERIFY(!computer->isHidden());
        QCOMPARE(computer->texture(), QStringLiteral("images_computers_expensive"));
    }

    // The designer's card tells about Chuck, the one at the desk.
    STEP(swipe(300, 520));
    advance(0.6);
    Office* office = officeScene();
    // Over the desk a tap buys computers; the name badge is the person's.
    QCOMPARE(office->view_designer_name->alpha(), 1.0);
    STEP(tapScene(UiTest::child<SceneView>(m_game, "view_scene"), office->view_designer_name->scenePosition()));
    settle();
    QVERIFY2(GameScreenParts::memberCardShown(m_game), qPrintable(describe(topScreen())));
    auto* card = UiTest::child<MemberView>(m_game, "view_member");
    QVERIFY(card);
    auto* cardName = UiTest::child<Label>(card, "label_name");
    auto* cardSalary = UiTest::child<Label>(card, "label_salary");
    QVERIFY(cardName && cardSalary);
    QCOMPARE(cardName->text(), QStringLiteral("Chuck Allen"));
    const QList<Resume> designers = HiringRules::resumes(Teams::designers);
    QCOMPARE(designers.at(1).identifier, QStringLiteral("chuckallen"));
    QCOMPARE(cardSalary->text(), designers.at(1).salary);
    auto* position = UiTest::child<Label>(UiTest::child<UIRoundedView>(card, "view_position"), "label_title");
    QVERIFY(position);
    QCOMPARE(position->text(), designers.at(1).position);
    shot(QStringLiteral("member-card"));

    // Replaced from the office, the hire is charged and the card follows.
    STEP(tap(UiTest::child<ReplaceButton>(card, "button_replace")));
    settle();
    auto* hiring = qobject_cast<TeamController*>(topScreen());
    QVERIFY2(hiring, qPrintable(describe(topScreen())));
    QVERIFY(!hiring->openedByStory());
    QVERIFY(hiring->currentTeam() == Teams::designers);
    auto* list = UiTest::child<TableView>(hiring, "tableView");
    QVERIFY(list);
    auto* sally = qobject_cast<TeamMemberShopCell*>(list->cellForRowAt(1));
    QVERIFY(sally);
    STEP(tap(UiTest::child<UIDefaultButton>(sally, "button_learnMore")));
    settle();
    auto* resume = qobject_cast<ResumeVC*>(topScreen());
    QVERIFY2(resume, qPrintable(describe(topScreen())));
    const qint64 beforeHire = state().totalMoney();
    STEP(tap(UiTest::child<UIDefaultButton>(resume, "button_hire")));
    settle();
    QCOMPARE(topScreen(), m_game.data());
    QCOMPARE(state().designer(), std::optional<QString>(QStringLiteral("sallyellison")));
    const qint64 hire = HiringRules::price(designers.at(0).type, 1)->price;
    QCOMPARE(state().totalMoney(), beforeHire - hire);
    QCOMPARE(state().currentLevel(), QStringLiteral("Favourite ending"));
    QCOMPARE(cardName->text(), QStringLiteral("Sally Ellison"));
    QCOMPARE(cardSalary->text(), designers.at(0).salary);
    m_spentAtTheEnd = computers + hire;

    STEP(tap(UiTest::child<TextButton>(card, "button_dismiss")));
    settle();
    QVERIFY(GameScreenParts::memberCardAway(m_game));
    STEP(swipe(640, 380));
    settle();
    expectPassage(QStringLiteral("Favourite ending"));
}

void TestPlaythrough::endingStartsOver()
{
    STEP(tap(answerRow(QStringLiteral("Start a new company"))));
    settle();
    QCOMPARE(topScreen(), m_game.data());
    QCOMPARE(state().currentLevel(), QStringLiteral("Start of the way"));
    expectPassage(QStringLiteral("Start of the way"));
    expectBalances(0, 0);
    QCOMPARE(state().purchasedMoney(), qint64(0));
    QVERIFY(!state().company());
    QVERIFY(!state().office());
    for (Teams kind : {Teams::developers, Teams::designers, Teams::marketers, Teams::systemadmins})
        QVERIFY(!state().text(HiringRules::hireKey(kind)));
    QVERIFY(!state().computer());
    QVERIFY(!state().cloudServer());
    QVERIFY(!state().hosting());
    QVERIFY(!state().engine());
    // The rating is asked for once in a lifetime, not once a game.
    QVERIFY(state().haveSeenReview());
    // Only the ending started over, not the restart button's cancelled alert.
    const QList<QJsonObject> startedOver = loggedEvents(QStringLiteral("Started Over"));
    QCOMPARE(startedOver.size(), 1);
    QCOMPARE(startedOver.first().value(QLatin1String("level")).toString(),
             QStringLiteral("Favourite ending"));
    QCOMPARE(startedOver.first().value(QLatin1String("money")).toInteger(),
             qint64(543200) - m_spentInTheBank - m_spentAtTheEnd);
    QCOMPARE(startedOver.first().value(QLatin1String("subscribers")).toInteger(), qint64(26051));

    // And the screen says so: a bare garage with nobody in it.
    Office* office = officeScene();
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$0"));
    QCOMPARE(UiTest::child<DataView>(m_game, "view_subscribers")->text(), QStringLiteral("0"));
    QCOMPARE(UiTest::child<Label>(m_game, "label_name")->text(), Strings::localized(QStringLiteral("woah")));
    QVERIFY(UiTest::child<ImageButton>(m_game, "button_relocate")->isHidden());
    QCOMPARE(office->wall_top->texture(), QStringLiteral("images_office_garage_wallTop"));
    QCOMPARE(office->logotype_filmflix->alpha(), 0.0);
    for (Human* human :
         {office->developer_human, office->designer_human, office->marketer_human, office->admin_human})
        QVERIFY(human->isHidden());
    for (SpriteNode* computer : office->computerNodes())
        QVERIFY(computer->isHidden());
    QCOMPARE(office->btn_hire->alpha(), 0.0);
    QVERIFY(mentorShown());
    shot(QStringLiteral("started-over"));

    // The new game plays like the first one did.
    STEP(play({{"Let's build something", "The inheritance"}}));
    expectBalances(600000, 0);
}

QTEST_MAIN(TestPlaythrough)
#include "tst_playthrough.moc"
