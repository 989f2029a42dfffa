/*
 * Drives the bank's three screens inside a GameWindow built once from a one-passage story, and
 * reaches them the way a player does. A top-up screen opens on a blank presenter screen, its
 * short-of-money row is tapped to bring up the accounts, a preview is tapped for an account's
 * details, and the details' button opens the card customisation. The helpers openAccounts,
 * openDetails and openCustomization each tap, settle and return the new top screen cast to the
 * expected type, or null, and the tests guard that result with QVERIFY. Around each data row, init
 * and cleanup open and close the stage, swap in a fresh fake ad provider and clear the analytics
 * log. The tests then check pixel layout, screenshots, stored money and card, logged events, and
 * which screens remain, with m_topUp remembering the top-up screen the bank must fall back to.
 */
#include "FakeRewardedAds.h"
#include "BankValues.h"
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/BankAccountDetailsController.h"
#include "bank/BankAccountPreviewCell.h"
#include "bank/BankAccountsController.h"
#include "bank/CardAnimation.h"
#include "bank/ChoiceCell.h"
#include "bank/CreditCardCustomizationController.h"
#include "bank/UIBankCardView.h"
#include "bank/UITopUpController.h"
#include "bank/UpgradeBankAccountButton.h"
#include "bank/WatchAdsButton.h"
#include "core/Amounts.h"
#include "core/BankRules.h"
#include "core/Game.h"
#include "core/StorageManager.h"
#include "core/StoryRules.h"
#include "platform/Analytics.h"
#include "platform/Strings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "widgets/CarouselView.h"
#include "widgets/DataView.h"
#include "widgets/PageControl.h"
#include "widgets/TableView.h"

#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

#include <memory>

using BankValues::card;
using BankValues::ids;
using BankValues::text;

namespace {

// The story the stage is built from: one passage, "Quarter report", whose only link leads back to
// itself. init makes it the current level for every row.
const char* story = R"([
 {"name": "Quarter report", "text": "The numbers are in.", "links": [{"name": "On", "link": "Quarter report"}]}
])";

// The colours expected in a screenshot at the centre of the carousel's page dots: the first for
// the dot of the page in view, the second for any other dot.
const QColor currentDot(0x34, 0x72, 0xFF);
const QColor otherDot(0x4A, 0x4A, 0x4A);

} // namespace

/// The bank's screens in the game window: the accounts, an account's
/// details and the card's customisation, and the road to them from the
/// top-up screen and back.
class TestBankScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once. The stage outlives every row, and init and cleanup only open and close it.
    void initTestCase();
    void init();
    void cleanup();

    // Each _data slot below fills the rows that the test slot of the same name reads back with
    // QFETCH. QtTest runs the test once per row, with init before and cleanup after each run.
    void accountsListed_data();
    void accountsListed();
    void carouselSnapsAndTheDotFollows();
    void wheelTurnsTheCarouselACardANotch_data();
    void wheelTurnsTheCarouselACardANotch();
    void learnMoreStripReadsOnEveryAccount_data();
    void learnMoreStripReadsOnEveryAccount();
    void previewOpensItsAccount_data();
    void previewOpensItsAccount();
    void detailsShowTheAccount_data();
    void detailsShowTheAccount();
    void customizationLists_data();
    void customizationLists();
    void cardPatternReachesTheRightEdge_data();
    void cardPatternReachesTheRightEdge();
    void takingACard_data();
    void takingACard();
    void watchingAds_data();
    void watchingAds();
    void cardTakenClosesTheBankOnce_data();
    void cardTakenClosesTheBankOnce();
    void bankOpenedAgainFromAShortTopUpClosesOnlyItself();
    void backAndEscCloseEachBankScreen_data();
    void backAndEscCloseEachBankScreen();
    void moneyBadgeOpensTheTopUp_data();
    void moneyBadgeOpensTheTopUp();
    void everyTextIsInTheStringTable_data();
    void everyTextIsInTheStringTable();

private:
    /// A short-of-money top-up screen on the stack, its row tapped: the
    /// accounts over it.
    BankAccountsController* openAccounts(bool presentedTopUp = false);
    // Scrolls the carousel so the preview at index sits in view, taps it and returns the details
    // screen now on top. Returns null if the carousel or that cell is missing, or if something
    // else ends up on top.
    BankAccountDetailsController* openDetails(BankAccountsController* accounts, int index);
    // Taps the details' button_upgrade (titled "customize") and returns the customisation screen
    // if it is now on top, or null otherwise.
    CreditCardCustomizationController* openCustomization(BankAccountDetailsController* details);
    // Sends one Escape key press to the stage's window and lets the event loop handle it before
    // returning.
    void pressEsc();

    // The game window under test, created once in initTestCase. Each row opens it in init and
    // closes it in cleanup.
    std::unique_ptr<GameWindow> m_stage;
    // A fresh fake ad provider for each row. watchingAds sets how its loads and showings behave
    // and reads back how many loads it saw.
    std::unique_ptr<FakeRewardedAds> m_ads;
    // The plain screen pushed in init that each top-up screen is pushed or presented on. cleanup
    // only clears the pointer.
    Screen* m_presenter = nullptr;
    // The top-up screen openAccounts opened. Being a QPointer, it reads null once that screen is
    // deleted, which lets tests check the top-up screen survives the bank closing.
    QPointer<UITopUpController> m_topUp;
};

void TestBankScreens::initTestCase()
{
    // The story text is handed to the stage once, so every row plays the same one-passage story.
    m_stage = std::make_unique<GameWindow>(story);
}

void TestBankScreens::init()
{
    // The stage is opened first so the screens pushed below have somewhere to go.
    m_stage->open();
    m_ads = std::make_unique<FakeRewardedAds>();
    // Removing the log file gives each row an empty analytics log, so loggedEvents counts only
    // what this row did.
    QFile::remove(Analytics::logFilePath());
    // Sets the current level to the story's only passage before any screen reads it.
    StorageManager::shared().setCurrentLevel(QStringLiteral("Quarter report"));
    // A new presenter per row is pushed onto the freshly opened stage, so it becomes the base for
    // this row's top-up screen.
    m_presenter = new Screen;
    m_stage->push(m_presenter);
}

void TestBankScreens::cleanup()
{
    // The presenter is not deleted here; only the pointer is dropped before the stage closes.
    m_presenter = nullptr;
    m_stage->close();
    // The fake ads go after the stage has closed, once no screen of this row remains open to use
    // them.
    m_ads.reset();
}

void TestBankScreens::pressEsc()
{
    // The key goes to the native window handle, as a real key press would, so it reaches whichever
    // screen is on top.
    QTest::keyClick(m_stage->window()->windowHandle(), Qt::Key_Escape);
    // Processes events so the press has been handled by the time the caller checks anything.
    QCoreApplication::processEvents();
}

BankAccountsController* TestBankScreens::openAccounts(bool presentedTopUp)
{
    // The third argument is passed as true for both ways of opening. The tests expect the top-up
    // screen to show the cell_notEnough row that leads to the bank.
    m_topUp = presentedTopUp ? UITopUpController::presentOn(m_presenter, m_stage->game(), true)
                             : UITopUpController::pushOn(m_presenter, m_stage->game(), true);
    UiTest::settle();
    // If no top-up screen came up there is nothing to tap, and the caller's QVERIFY fails on the
    // null.
    if (!m_topUp)
        return nullptr;
    // Tapping the row is the player's way into the bank. The accounts screen is expected to be
    // presented by the top-up screen.
    m_stage->tap(UiTest::child<QWidget>(m_topUp, "cell_notEnough"));
    UiTest::settle();
    // qobject_cast yields null if the top screen is anything other than the accounts screen.
    return qobject_cast<BankAccountsController*>(m_stage->top());
}

BankAccountDetailsController* TestBankScreens::openDetails(BankAccountsController* accounts, int index)
{
    auto* carousel = UiTest::child<CarouselView>(accounts, "collectionView");
    // cellForRowAt is asked before use, so an index past the listed accounts returns null instead
    // of tapping nothing.
    if (!carousel || !carousel->cellForRowAt(index))
        return nullptr;
    // Bring the account's preview into view, as the player would.
    carousel->setContentOffset(carousel->cellForRowAt(index)->x(), false);
    // The tap lands on the preview itself, whose geometry is now aligned with the left of the
    // viewport.
    m_stage->tap(carousel->cellForRowAt(index));
    UiTest::settle();
    return qobject_cast<BankAccountDetailsController*>(m_stage->top());
}

CreditCardCustomizationController* TestBankScreens::openCustomization(BankAccountDetailsController* details)
{
    // If details is null, the child lookup finds no button and the cast below yields null for the
    // caller to catch.
    m_stage->tap(UiTest::child<QWidget>(details, "button_upgrade"));
    UiTest::settle();
    return qobject_cast<CreditCardCustomizationController*>(m_stage->top());
}

// --- The accounts ----------------------------------------------------------

void TestBankScreens::accountsListed_data()
{
    // The stored card id given to BankValues::stored. "-" stands for no card held.
    QTest::addColumn<QString>("stored"); // "-": nothing
    // The ids expected from the accounts screen's cards(), in order.
    QTest::addColumn<QStringList>("accounts");

    // One id per tier, each in the single colour the accounts screen lists it in.
    const QStringList all{"classic-blue", "gold-gold", "platinum-dark", "black-black", "private-light"};
    QTest::newRow("nothing stored") << "-" << all;
    // Holding the first tier in another colour still lists all five, the first in its listed
    // colour.
    QTest::newRow("classic") << "classic-red" << all;
    // Holding gold drops the first tier: mid(1) keeps the list from "gold-gold" on. Gold is still
    // listed as gold-gold, not in the held rose.
    QTest::newRow("gold rose: gold drawn gold") << "gold-rose" << all.mid(1);
    // Holding the last tier leaves it alone, and mid(4) is just "private-light".
    QTest::newRow("private dark: one account") << "private-dark" << all.mid(4);
}

void TestBankScreens::accountsListed()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, accounts);
    // The held card is stored before the accounts screen is built, since the list above depends on
    // it.
    StorageManager::shared().setChosenCard(BankValues::stored(stored));
    BankAccountsController* screen = openAccounts();
    QVERIFY(screen);
    // The accounts screen is presented by the top-up screen it was opened from, not pushed.
    QCOMPARE(m_topUp->presentedScreen(), screen);
    // It fills the whole window, from the origin to Window::defaultSize.
    QCOMPARE(screen->geometry(), QRect(QPoint(0, 0), Window::defaultSize));
    QCOMPARE(ids(screen->cards()), accounts);

    auto* title = UiTest::child<Label>(screen, "label_title");
    auto* subtitle = UiTest::child<Label>(screen, "label_subtitle");
    auto* carousel = UiTest::child<CarouselView>(screen, "collectionView");
    auto* dots = UiTest::child<PageControl>(screen, "pageControl");
    auto* back = UiTest::child<QWidget>(screen, "button_back");
    auto* badge = UiTest::child<DataView>(screen, "view_money");
    QVERIFY(title && subtitle && carousel && dots && back && badge);
    QCOMPARE(title->text(), text("accounts_title"));
    QCOMPARE(subtitle->text(), text("account_subtitle"));
    // The layout checks below take the screen as 390 by 844, as the carousel's full width and the
    // dots' bottom show. QRect::right and bottom are one less than left plus width, hence the "+
    // 1" and "- 1".
    QCOMPARE(back->pos(), QPoint(20, 24));
    // The badge's right edge sits 16 pixels in from the right: 390 - 16 - 1 = 373 as QRect::right.
    QCOMPARE(badge->geometry().right(), 390 - 16 - 1);
    // Badge and back button share a vertical centre.
    QCOMPARE(badge->geometry().center().y(), back->geometry().center().y());
    // The title sits 36 in and 50 below the badge. With 390 - 72 as its width it keeps the same
    // 36-pixel margin on the right.
    QCOMPARE(title->geometry().topLeft(), QPoint(36, badge->geometry().bottom() + 1 + 50));
    QCOMPARE(title->width(), 390 - 72);
    // The carousel spans the full width, 60 below the subtitle and 342 tall, the same height as
    // each preview.
    QCOMPARE(carousel->geometry(), QRect(0, subtitle->geometry().bottom() + 1 + 60, 390, 342));
    QCOMPARE(dots->numberOfPages(), accounts.size());
    QCOMPARE(dots->currentPage(), 0);
    // The dots' bottom is 30 above the 844 bottom.
    QCOMPARE(dots->geometry().bottom() + 1, 844 - 30);
    // 2x + w - 390 is twice the gap between the dots' centre and the screen's. Allowing 1 lets an
    // odd width round either way.
    QVERIFY(qAbs(2 * dots->x() + dots->width() - 390) <= 1); // centred

    QCOMPARE(carousel->rowCount(), accounts.size());
    for (int i = 0; i < accounts.size(); ++i) {
        auto* preview = qobject_cast<BankAccountPreviewCell*>(carousel->cellForRowAt(i));
        QVERIFY(preview);
        QCOMPARE(preview->objectName(), QStringLiteral("cell_account"));
        // Previews are 270 wide and start 20 into the content, so preview i begins at 20 + 270 *
        // i: 20, 290, 560 and so on.
        QCOMPARE(preview->geometry(), QRect(20 + 270 * i, 0, 270, 342));
        const Card shown = card(accounts[i]);
        auto* cardView = UiTest::child<UIBankCardView>(preview, "view_card");
        QVERIFY(cardView);
        QCOMPARE(cardView->type().type, shown);
        // The card is 210 wide, 30 in from each side of the 270-wide preview.
        QCOMPARE(cardView->geometry(), QRect(30, 0, 210, 134));
        // A card's title, its limit and the shared labels all come from the Card and the string
        // table, so the same checks hold for every account.
        QCOMPARE(UiTest::child<Label>(preview, "label_title")->text(), shown.title());
        QCOMPARE(UiTest::child<Label>(preview, "label_description")->text(), text("bank_local"));
        QCOMPARE(UiTest::child<Label>(preview, "label_credit_title")->text(), text("credit_limit"));
        QCOMPARE(UiTest::child<Label>(preview, "label_credit")->text(),
                 QStringLiteral("$") + Amounts::formattedAmount(shown.creditLimit()));
        auto* learn = UiTest::child<View>(preview, "button_learn");
        QVERIFY(learn);
        // The learn-more strip is the card's width, 44 tall, and ends inside the preview's 342
        // height.
        QCOMPARE(learn->geometry().width(), 210);
        QCOMPARE(learn->height(), 44);
        QVERIFY(learn->geometry().bottom() < 342);
        QCOMPARE(UiTest::child<Label>(learn, "label_learn")->text(), text("learnMore"));
    }
    // Only the rows listing all five accounts have a fifth dot, so the pixel checks run for those
    // alone.
    if (accounts.size() == 5) {
        // The first account is the first tier's, whose limit reads "$500".
        QCOMPARE(UiTest::child<Label>(carousel->cellForRowAt(0), "label_credit")->text(),
                 QStringLiteral("$500"));
        // Every account drawn in the one colour of its tier, whatever is held.
        const QImage shot(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("bank-accounts")));
        QCOMPARE(shot.size(), Window::defaultSize);
        // dotRect gives a dot in the page control's own coordinates. This offset moves it into the
        // window's, where the screenshot was taken.
        const QPoint dotOffset = dots->mapTo(m_stage->window(), QPoint(0, 0));
        QCOMPARE(shot.pixelColor(dots->dotRect(0).center() + dotOffset), currentDot);
        QCOMPARE(shot.pixelColor(dots->dotRect(4).center() + dotOffset), otherDot);
        // The first card's gradient at its top left, past its rounded corner.
        const QPoint cardCorner = carousel->cellForRowAt(0)->mapTo(m_stage->window(), QPoint(30 + 14, 3));
        const QColor top = shot.pixelColor(cardCorner);
        // The blue channel must beat red by more than 60. The colour's name is printed if it does
        // not.
        QVERIFY2(top.blue() > top.red() + 60, qPrintable(top.name())); // Classic blue
    }
}

void TestBankScreens::learnMoreStripReadsOnEveryAccount_data()
{
    QTest::addColumn<QString>("account");
    // One row per account, the same ids accountsListed expects with nothing held.
    for (const char* id : {"classic-blue", "gold-gold", "platinum-dark", "black-black", "private-light"})
        QTest::newRow(id) << QString::fromLatin1(id);
}

void TestBankScreens::learnMoreStripReadsOnEveryAccount()
{
    QFETCH(QString, account);
    // A preview built on its own, parented to the presenter, at the size the carousel gives it. No
    // bank screen is needed.
    auto* preview = new BankAccountPreviewCell(m_presenter);
    preview->configure(card(account));
    preview->setGeometry(0, 0, 270, 342);
    preview->show();
    QCoreApplication::processEvents();
    // The grab is turned into a plain 32-bit image, so each pixel's lightness compares on the same
    // footing.
    const QImage shot = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto* learn = UiTest::child<View>(preview, "button_learn");
    QVERIFY(learn);
    // The strip's own colour beside its title and mark, at each row, against
    // what is drawn over it: the title and the mark must stand out.
    for (const char* part : {"label_learn", "imageView_icon"}) {
        auto* widget = UiTest::child<QWidget>(learn, part);
        QVERIFY(widget);
        // The part's rectangle in the preview's coordinates, the same coordinates as the grabbed
        // image.
        const QRect area(widget->mapTo(preview, QPoint(0, 0)), widget->size());
        int standingOut = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // The strip's colour is sampled 10 pixels inside its left edge on the same row, where
            // neither title nor mark is drawn.
            const QColor strip = shot.pixelColor(learn->x() + 10, y);
            for (int x = area.left(); x <= area.right(); ++x)
                standingOut += qAbs(shot.pixelColor(x, y).lightness() - strip.lightness()) > 80;
        }
        // Over 20 such pixels show the title or the mark is drawn in a colour that reads against
        // the strip. The count is printed on failure.
        QVERIFY2(standingOut > 20, qPrintable(QStringLiteral("%1: %2 pixels stand out").arg(part).arg(standingOut)));
    }
}

void TestBankScreens::carouselSnapsAndTheDotFollows()
{
    BankAccountsController* screen = openAccounts();
    QVERIFY(screen);
    auto* carousel = UiTest::child<CarouselView>(screen, "collectionView");
    auto* dots = UiTest::child<PageControl>(screen, "pageControl");
    QVERIFY(carousel && dots);
    // A height 300 down the carousel, inside its 342, taken in window coordinates for the drag.
    const int y = carousel->mapTo(m_stage->window(), QPoint(0, 300)).y();
    // A drag 240 pixels to the left, from x 330 to x 90, at that height.
    UiTest::dragFrom(m_stage->window(), QPoint(330, y), QPoint(90, y));
    UiTest::settle();
    // Let go at 240: the second account (at 290) is nearer than the first.
    QCOMPARE(carousel->contentOffset(), 290);
    QCOMPARE(dots->currentPage(), 1);
    // At offset 290 the second preview, which starts at 290 in the content, sits flush with the
    // screen's left edge.
    QCOMPARE(carousel->cellForRowAt(1)->mapTo(screen, QPoint(0, 0)).x(), 0);
    // A drag released near the start comes back to the first.
    UiTest::dragFrom(m_stage->window(), QPoint(60, y), QPoint(320, y));
    UiTest::settle();
    QCOMPARE(carousel->contentOffset(), 20);
    QCOMPARE(dots->currentPage(), 0);
}

void TestBankScreens::wheelTurnsTheCarouselACardANotch_data()
{
    // Used as the starting content offset through setContentOffset without animation.
    QTest::addColumn<int>("from");            // the offset the carousel rests at
    // Each point becomes one wheel event: as its pixelDelta when the pixels column is true, as its
    // angleDelta otherwise.
    QTest::addColumn<QList<QPoint>>("turns"); // eighths of a degree, or pixels
    QTest::addColumn<bool>("pixels");         // the device reports pixels alone
    QTest::addColumn<double>("between");      // seconds the clock moves between turns
    // Only the last event's accepted flag is compared. An event not accepted can go on to the
    // screen beneath.
    QTest::addColumn<bool>("taken");          // the last turn: false, passed on
    QTest::addColumn<int>("to");

    // Five accounts, 270 wide, starting at 20, 290, 560, 830 and 1100 in the
    // content; the list goes no further than 1080 (the last one 20 in).
    const QPoint down(0, -120), up(0, 120), right(-120, 0), left(120, 0);
    // Makes a list repeating the same turn count times.
    const auto times = [](int count, QPoint turn) { return QList<QPoint>(count, turn); };
    QTest::newRow("a notch down") << 0 << QList<QPoint>{down} << false << 0.0 << true << 290;
    QTest::newRow("a notch sideways") << 0 << QList<QPoint>{right} << false << 0.0 << true << 290;
    QTest::newRow("a notch up") << 560 << QList<QPoint>{up} << false << 0.0 << true << 290;
    QTest::newRow("a notch to the left") << 290 << QList<QPoint>{left} << false << 0.0 << true << 20;
    // Three notches from 0 go three cards on, to the fourth preview's 830.
    QTest::newRow("three notches at once") << 0 << times(3, down) << false << 0.0 << true << 830;
    // A tenth of a second between turns lets the carousel start gliding. The three notches still
    // add up to the same 830.
    QTest::newRow("three notches while it glides") << 0 << times(3, down) << false << 0.1 << true << 830;
    // Four notches would reach the fifth preview's 1100. The content stops at 1080, so it rests
    // there.
    QTest::newRow("four notches, one after another") << 0 << times(4, down) << false << 1.0 << true << 1080;
    // A single event of 240, two notches' worth, moves two cards, to 560.
    QTest::newRow("two notches in one turn")
        << 0 << QList<QPoint>{QPoint(0, -240)} << false << 0.0 << true << 560;
    // Eight steps of 15 add up to 120, one notch, and the carousel moves one card.
    QTest::newRow("a touchpad's small steps make a notch")
        << 0 << times(8, QPoint(0, -15)) << false << 0.0 << true << 290;
    // Seven steps of 15 add to 105, short of a notch, so it stays at 290. The steps are still
    // taken.
    QTest::newRow("steps short of a notch leave it")
        << 290 << times(7, QPoint(-15, 0)) << false << 0.0 << true << 290;
    // The sideways parts of sixteen steps add to 240, two notches, which reach 560.
    QTest::newRow("sixteen steps make two") << 0 << times(16, QPoint(-15, -2)) << false << 0.0 << true << 560;
    // No angle at all: four pixel steps of 30, 120 in all, also move a single card.
    QTest::newRow("pixels alone") << 0 << times(4, QPoint(-30, 0)) << true << 0.0 << true << 290;
    // Half a notch forward, then a full notch back. The half is dropped when the direction turns,
    // so it moves one card back from 290 to 20, not half a card.
    QTest::newRow("a turn back starts afresh")
        << 290 << QList<QPoint>{QPoint(0, -60), up} << false << 0.0 << true << 20;
    // Nowhere to go before the first, so the event is passed on and the offset stays 0.
    QTest::newRow("up at the first") << 0 << QList<QPoint>{up} << false << 0.0 << false << 0;
    QTest::newRow("down at the last") << 1080 << QList<QPoint>{down} << false << 0.0 << false << 1080;
    // From 830, the first notch reaches the clamped 1080. The last of the three finds nothing
    // further and is passed on.
    QTest::newRow("past the last") << 830 << times(3, down) << false << 0.0 << false << 1080;
}

void TestBankScreens::wheelTurnsTheCarouselACardANotch()
{
    QFETCH(int, from);
    QFETCH(QList<QPoint>, turns);
    QFETCH(bool, pixels);
    QFETCH(double, between);
    QFETCH(bool, taken);
    QFETCH(int, to);
    BankAccountsController* screen = openAccounts();
    QVERIFY(screen);
    auto* carousel = UiTest::child<CarouselView>(screen, "collectionView");
    auto* dots = UiTest::child<PageControl>(screen, "pageControl");
    QVERIFY(carousel && dots);
    // The data's offsets assume five previews and the 1080 limit, so both are checked before any
    // turn.
    QCOMPARE(carousel->rowCount(), 5);
    QCOMPARE(carousel->maximumContentOffset(), 1080);
    carousel->setContentOffset(from, false);
    QCOMPARE(carousel->contentOffset(), from);

    // Over the card in view, as a wheel over the screen sends it.
    const QPointF at(150, 150);
    bool accepted = false;
    for (const QPoint& turn : turns) {
        // QWheelEvent's arguments in order: position, global position, pixel delta, angle delta,
        // buttons, modifiers, scroll phase and the inverted flag. Only one of the two deltas is
        // filled per row.
        QWheelEvent wheel(at, carousel->viewport()->mapToGlobal(at), pixels ? turn : QPoint(),
                          pixels ? QPoint() : turn, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the viewport, as a wheel over the carousel would reach it.
        QCoreApplication::sendEvent(carousel->viewport(), &wheel);
        accepted = wheel.isAccepted();
        // Moves the test clock by the row's interval before the next turn, or not at all for 0.
        UiTest::advance(between);
    }
    QCOMPARE(accepted, taken);
    // One full scroll duration and a frame more lets any glide finish before the offset is read.
    UiTest::advance(TableView::scrollSeconds + Animator::frameSeconds);
    QCOMPARE(carousel->contentOffset(), to);
    // Resting on an account, the dot below on it.
    const int page = qRound(to / 270.0);
    QCOMPARE(carousel->currentPage(), page);
    QCOMPARE(dots->currentPage(), page);
    // Except at the two ends, the resting card's left edge is flush with the screen's left. At
    // 1080 the last card sits 20 in, since it starts at 1100.
    QVERIFY(to == 0 || to == 1080 || carousel->cellForRowAt(page)->mapTo(screen, QPoint(0, 0)).x() == 0);
}

void TestBankScreens::previewOpensItsAccount_data()
{
    // The account's position in the carousel, read with nothing held, so all five accounts are
    // listed.
    QTest::addColumn<int>("index");
    // The object name of the preview's child whose centre is tapped.
    QTest::addColumn<QString>("where");
    QTest::newRow("the card") << 0 << "view_card";
    QTest::newRow("the learn-more strip") << 1 << "button_learn";
    QTest::newRow("the limit") << 4 << "label_credit";
}

void TestBankScreens::previewOpensItsAccount()
{
    QFETCH(int, index);
    QFETCH(QString, where);
    BankAccountsController* screen = openAccounts();
    QVERIFY(screen);
    auto* carousel = UiTest::child<CarouselView>(screen, "collectionView");
    QVERIFY(carousel);
    // The preview is scrolled into view first, so the tap at the child's centre lands on screen.
    carousel->setContentOffset(carousel->cellForRowAt(index)->x(), false);
    auto* target = carousel->cellForRowAt(index)->findChild<QWidget*>(where);
    QVERIFY(target);
    // The strip and the card take no taps of their own: the preview does.
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(target));
    UiTest::settle();
    auto* details = qobject_cast<BankAccountDetailsController*>(m_stage->top());
    QVERIFY(details);
    // The details screen shows the account at the tapped index.
    QCOMPARE(details->card(), screen->cards().at(index));
    // The details are presented by the accounts screen, not pushed.
    QCOMPARE(screen->presentedScreen(), details);
    // The accounts screen records the tapped preview's card view, the card that was touched.
    QCOMPARE(screen->cardView(), carousel->cellForRowAt(index)->findChild<QWidget*>("view_card"));
}

// --- An account's details ----------------------------------------------------

void TestBankScreens::detailsShowTheAccount_data()
{
    // Taken with nothing held, so 1 is gold and 4 is private.
    QTest::addColumn<int>("index");
    // The credit limit as the details screen formats it, with thousands separators.
    QTest::addColumn<QString>("limit");
    QTest::newRow("gold") << 1 << "$3,500";
    QTest::newRow("private") << 4 << "$500,000";
}

void TestBankScreens::detailsShowTheAccount()
{
    QFETCH(int, index);
    QFETCH(QString, limit);
    BankAccountsController* accounts = openAccounts();
    QVERIFY(accounts);
    BankAccountDetailsController* details = openDetails(accounts, index);
    QVERIFY(details);
    const Card shown = accounts->cards().at(index);
    auto* cardView = UiTest::child<UIBankCardView>(details, "view_card");
    auto* title = UiTest::child<Label>(details, "label_title");
    auto* description = UiTest::child<Label>(details, "label_description");
    auto* creditTitle = UiTest::child<Label>(details, "label_credit_title");
    auto* credit = UiTest::child<Label>(details, "label_credit");
    auto* upgrade = UiTest::child<UpgradeBankAccountButton>(details, "button_upgrade");
    auto* badge = UiTest::child<DataView>(details, "view_money");
    QVERIFY(cardView && title && description && creditTitle && credit && upgrade && badge);
    QCOMPARE(details->cardView(), cardView);
    QCOMPARE(cardView->type().type, shown);
    // The card sits 24 below the badge, 20 in on both sides of the 390 width (350 wide), and 224
    // tall.
    QCOMPARE(cardView->geometry(), QRect(20, badge->geometry().bottom() + 1 + 24, 350, 224));
    QCOMPARE(title->text(), shown.title());
    // The title starts 20 below the card, in line with its left edge.
    QCOMPARE(title->geometry().topLeft(), QPoint(20, cardView->geometry().bottom() + 1 + 20));
    // The same line for every account.
    QCOMPARE(description->text(), text("bank_local"));
    // The description sits 2 below the title, and the credit title 36 below it.
    QCOMPARE(description->y(), title->geometry().bottom() + 1 + 2);
    QCOMPARE(creditTitle->text(), text("credit_limit"));
    QCOMPARE(creditTitle->y(), title->geometry().bottom() + 1 + 36);
    QCOMPARE(credit->text(), limit);
    // The account's own card: "customize", in its colours.
    QCOMPARE(upgrade->title(), text("customize").toUpper());
    // The card's first colour is stored without alpha. ORing in 0xFF000000 makes it the opaque
    // colour the button's face should match.
    QCOMPARE(upgrade->faceColour(), QColor(QRgb(0xFF000000u | shown.colors()[0])));
    // The 290-wide button sits 50 in on both sides, its bottom 40 above the screen's 844.
    QCOMPARE(upgrade->geometry(), QRect(50, 844 - 40 - 64, 290, 64));
    // Presented with the card transition, which flies from the preview.
    QCOMPARE(details->modalPresentationStyle, Screen::PresentationStyle::Custom);
    QVERIFY(dynamic_cast<CardAnimation*>(details->transition().get()));

    // Each row saves its screenshot under the account's tier word, so the two rows do not
    // overwrite each other.
    const QImage shot(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("bank-account-details-") +
                                                                    BankRules::tierWord(shown.tier())));
    QCOMPARE(shot.size(), Window::defaultSize);
    // The background's gradient, clear of everything, near the top and the bottom.
    QCOMPARE(shot.pixelColor(195, 0), QColor(0x15, 0x16, 0x28));
    const QColor low = shot.pixelColor(5, 843);
    // At the bottom-left corner, the gradient must have gone darker in red and blue than the top's
    // colour.
    QVERIFY2(low.red() < 0x15 && low.blue() < 0x28, qPrintable(low.name()));
}

// --- The customisation --------------------------------------------------------

void TestBankScreens::customizationLists_data()
{
    // A stored card id, with "-" for none held, as in accountsListed.
    QTest::addColumn<QString>("stored");
    // The index into the accounts listed for that stored card, not a tier. With gold held, 0 is
    // gold and 3 is private.
    QTest::addColumn<int>("account");
    // Whether the watch-ads button and its "OR" label are expected on screen.
    QTest::addColumn<bool>("watchShown");
    QTest::newRow("gold held, gold account") << "gold-white" << 0 << false;
    QTest::newRow("gold held, private account") << "gold-white" << 3 << true;
    // Classic held, classic account: unlike gold, the button still shows.
    QTest::newRow("classic held") << "classic-red" << 0 << true;
    // With nothing held, index 2 is the third tier.
    QTest::newRow("nothing held") << "-" << 2 << true;
}

void TestBankScreens::customizationLists()
{
    QFETCH(QString, stored);
    QFETCH(int, account);
    QFETCH(bool, watchShown);
    StorageManager::shared().setChosenCard(BankValues::stored(stored));
    BankAccountsController* accounts = openAccounts();
    QVERIFY(accounts);
    const Card opened = accounts->cards().at(account);
    // openDetails' result goes straight into openCustomization. A null from it leaves no button to
    // tap, and the QVERIFY below fails.
    CreditCardCustomizationController* screen = openCustomization(openDetails(accounts, account));
    QVERIFY(screen);
    QCOMPARE(screen->card(), opened);
    // card() is the account opened. shownCard() follows what the player picks, and both start
    // equal.
    QCOMPARE(screen->shownCard(), opened);

    auto* title = UiTest::child<Label>(screen, "label_title");
    auto* cardView = UiTest::child<UIBankCardView>(screen, "view_card");
    auto* top = UiTest::child<TableView>(screen, "collectionView_top");
    auto* bottom = UiTest::child<TableView>(screen, "collectionView_bottom");
    auto* upgrade = UiTest::child<UpgradeBankAccountButton>(screen, "button_upgrade");
    auto* orLabel = UiTest::child<Label>(screen, "label_or");
    auto* watch = UiTest::child<WatchAdsButton>(screen, "button_watch");
    QVERIFY(title && cardView && top && bottom && upgrade && orLabel && watch);
    QCOMPARE(title->text(), text("your_card"));
    // The card is inset 36 on each side of the 390 width (318 wide), the same span as the upgrade
    // button.
    QCOMPARE(cardView->geometry().left(), 36);
    QCOMPARE(cardView->width(), 318);
    // The option list (material or colour) is 16 below the card and 60 tall. The choice list is 24
    // below it and 64 tall.
    QCOMPARE(top->geometry(), QRect(0, cardView->geometry().bottom() + 1 + 16, 390, 60));
    QCOMPARE(bottom->geometry(), QRect(0, top->geometry().bottom() + 1 + 24, 390, 64));
    // The upgrade button's bottom sits 34 above the screen's 844.
    QCOMPARE(upgrade->geometry(), QRect(36, 844 - 34 - 64, 318, 64));
    QCOMPARE(orLabel->text(), QStringLiteral("OR"));
    // Stacked upward from the button with 14 between each: the "OR" label, then the watch button.
    QCOMPARE(orLabel->geometry().bottom() + 1 + 14, upgrade->y());
    QCOMPARE(watch->geometry().bottom() + 1 + 14, orLabel->y());
    QCOMPARE(watch->isVisible(), watchShown);
    // The label and the button show or hide together, so "OR" never stands alone.
    QCOMPARE(orLabel->isVisible(), watchShown);
    QCOMPARE(screen->modalPresentationStyle, Screen::PresentationStyle::Custom);
    QVERIFY(dynamic_cast<CardAnimation*>(screen->transition().get()));
    // The tier's own count of ads, never stored before.
    QCOMPARE(watch->adsAmount(), opened.rewardedAdsCount());
    QCOMPARE(watch->title(), WatchAdsButton::titleFor(opened.rewardedAdsCount()));

    // Materials first: five tiers, the one on show in the middle.
    QCOMPARE(screen->selectedOption(), CardAppearance::material);
    QCOMPARE(top->rowCount(), 2);
    QCOMPARE(UiTest::child<Label>(top->cellForRowAt(0), "label")->text(), text("material"));
    QCOMPARE(UiTest::child<Label>(top->cellForRowAt(1), "label")->text(), text("color"));
    QCOMPARE(bottom->rowCount(), 5);
    UiTest::settle();
    const int shownRow = int(opened.tier());
    // Choice cells are 64 wide. Point 32 is a cell's centre, and 195 is the middle of the 390-wide
    // list, so this checks the shown tier's cell is centred.
    QCOMPARE(bottom->cellForRowAt(shownRow)->mapTo(bottom, QPoint(32, 0)).x(), 195);
    QCOMPARE(UiTest::child<View>(bottom->cellForRowAt(shownRow), "view_selection")->borderColor(),
             QColor(Qt::white));

    // The Private tier: the card on show and the button's price follow.
    bottom->setContentOffset(4 * 64, false); // Private in the middle
    m_stage->tap(bottom->cellForRowAt(4));
    UiTest::settle();
    QCOMPARE(screen->shownCard(), Card(Cards::Private::light));
    QCOMPARE(cardView->type().type, Card(Cards::Private::light));
    // The price is filled into upgrade_price's single placeholder, and the whole title is
    // upper-cased.
    QCOMPARE(upgrade->title(), Strings::fill(text("upgrade_price"), QStringLiteral("$250,000")).toUpper());
    QCOMPARE(upgrade->faceColour(), QColor(Qt::white));
    // The count follows the shown tier: 150 for Private.
    QCOMPARE(watch->adsAmount(), qint64(150));
    QCOMPARE(watch->isVisible(), watchShown); // decided once, when the screen loaded

    // Then the colours: Private's three, the one on show marked.
    m_stage->tap(top->cellForRowAt(1));
    UiTest::settle();
    QCOMPARE(screen->selectedOption(), CardAppearance::color);
    QCOMPARE(UiTest::child<Label>(top->cellForRowAt(1), "label")->textColor(), QColor(Qt::white));
    // The option not selected is drawn at half opacity: alphaF 0.5, rounded to 50 out of 100.
    QCOMPARE(qRound(UiTest::child<Label>(top->cellForRowAt(0), "label")->textColor().alphaF() * 100), 50);
    QCOMPARE(bottom->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(UiTest::child<View>(bottom->cellForRowAt(row), "view_selection")->borderColor(),
                 row == 0 ? QColor(Qt::white) : ChoiceCell::restingRing());
    m_stage->tap(bottom->cellForRowAt(2));
    UiTest::settle();
    QCOMPARE(screen->shownCard(), Card(Cards::Private::gold));
    // Picking a colour centres its cell, as picking a tier did.
    QCOMPARE(bottom->cellForRowAt(2)->mapTo(bottom, QPoint(32, 0)).x(), 195);

    // The file name comes from the row's tag, with spaces turned into dashes and commas removed.
    // "gold held, gold account" saves as bank-customization-gold-held-gold-account.
    const QImage shot(
        UiTest::saveScreenshot(m_stage->window(), QStringLiteral("bank-customization-") +
                                                      QString::fromLatin1(QTest::currentDataTag())
                                                          .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                          .remove(QLatin1Char(','))));
    QCOMPARE(shot.size(), Window::defaultSize);
    // The chosen colour's ring, white, beside its picture.
    const QPoint ring = bottom->cellForRowAt(2)->mapTo(m_stage->window(), QPoint(32, 6 + 1));
    QCOMPARE(shot.pixelColor(ring), QColor(Qt::white));
}

void TestBankScreens::cardPatternReachesTheRightEdge_data()
{
    // Which screen's card is checked: "preview", "details" or "customisation".
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("id");
    // The accounts offer each tier in one colour; the customisation shows
    // every colour.
    for (const Card& account : BankRules::accounts(std::nullopt)) {
        QTest::addRow("preview %s", qPrintable(account.id())) << "preview" << account.id();
        QTest::addRow("details %s", qPrintable(account.id())) << "details" << account.id();
    }
    // Card::all() gives every tier in every colour, which only the customisation can show.
    for (const Card& each : Card::all())
        QTest::addRow("customisation %s", qPrintable(each.id())) << "customisation" << each.id();
}

void TestBankScreens::cardPatternReachesTheRightEdge()
{
    QFETCH(QString, screen);
    QFETCH(QString, id);
    const Card wanted = card(id);
    BankAccountsController* accounts = openAccounts();
    QVERIFY(accounts);
    // Relies on nothing held, so the accounts list every tier in tier order and the tier's number
    // is its index.
    const int account = int(wanted.tier()); // nothing held: every tier, in order
    QCOMPARE(accounts->cards().at(account).tier(), wanted.tier());
    UIBankCardView* view = nullptr;
    if (screen == QLatin1String("preview")) {
        auto* carousel = UiTest::child<CarouselView>(accounts, "collectionView");
        QVERIFY(carousel);
        view = UiTest::child<UIBankCardView>(carousel->cellForRowAt(account), "view_card");
    } else {
        BankAccountDetailsController* details = openDetails(accounts, account);
        QVERIFY(details);
        view = UiTest::child<UIBankCardView>(details, "view_card");
        if (screen == QLatin1String("customisation")) {
            CreditCardCustomizationController* customization = openCustomization(details);
            QVERIFY(customization);
            auto* top = UiTest::child<TableView>(customization, "collectionView_top");
            auto* bottom = UiTest::child<TableView>(customization, "collectionView_bottom");
            QVERIFY(top && bottom);
            // Switches the choices to the tier's colours before picking the wanted one.
            m_stage->tap(top->cellForRowAt(1)); // the colours
            UiTest::settle();
            // The wanted card's row among its tier's colours is found from the same list the
            // screen shows.
            const int row = int(CreditCardCustomizationController::colours(wanted.tier()).indexOf(wanted));
            // Scrolled 64 per row, so the cell is in view for the tap.
            bottom->setContentOffset(row * 64, false);
            m_stage->tap(bottom->cellForRowAt(row));
            UiTest::settle();
            view = UiTest::child<UIBankCardView>(customization, "view_card");
        }
    }
    QVERIFY(view);
    QCOMPARE(view->type().type, wanted);
    // The card as that screen drew it, pictures included.
    const QImage shown = view->picture().toImage();
    QVERIFY(!shown.isNull());

    // The same card without its pictures: the plain gradient its material
    // lies on (nothing else of the card comes near its right edge).
    QTemporaryDir noPictures;
    // Pointing the image directory at an empty folder leaves the card to be painted without any of
    // its pictures.
    Images::setDirectory(noPictures.path());
    // Every image lookup fails here. The matching warnings are switched off until the directory is
    // restored.
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.ui.warning=false")); // missing on purpose
    QImage plain(shown.size(), QImage::Format_ARGB32_Premultiplied);
    // The plain card keeps the shown picture's pixel ratio, so both images line up pixel for
    // pixel.
    plain.setDevicePixelRatio(shown.devicePixelRatio());
    plain.fill(Qt::transparent);
    QPainter painter(&plain);
    // Painted at the view's logical size. On the ratio-scaled image this covers the same device
    // pixels as the picture.
    UIBankCardView::paint(&painter, wanted, QRectF(QPointF(), QSizeF(view->size())));
    painter.end();
    // Filter rules and image directory are put back before any check can return early, so later
    // rows and tests find the real images.
    QLoggingCategory::setFilterRules(QString());
    Images::setDirectory(QStringLiteral(":/images"));

    // Ten pixel columns by the edge (the edge's own antialiased aside),
    // clear of the rounded corners: the material shows there as across the
    // card. The sparsest pattern, the gold's fine lines, changes about 6 %
    // of them; a material that stops short changes none.
    const int w = shown.width(), h = shown.height();
    // The corner radius in device pixels, rounded up, so the rows checked stay clear of both
    // rounded corners.
    const int corner = qCeil(UIBankCardView::cornerRadius * shown.devicePixelRatio());
    int patterned = 0, looked = 0;
    for (int y = corner; y < h - corner; ++y) {
        // Columns w - 12 to w - 3: ten columns, leaving the last two at the edge out.
        for (int x = w - 12; x < w - 2; ++x) {
            const QColor a = shown.pixelColor(x, y), b = plain.pixelColor(x, y);
            patterned +=
                qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 12;
            ++looked;
        }
    }
    // patterned * 50 >= looked asks for at least 2 %. For 1,000 pixels looked at, 20 must differ,
    // well under the gold's 6 % and above the none of a material cut short.
    QVERIFY2(patterned * 50 >= looked,
             qPrintable(QStringLiteral("%1 of %2 pixels carry the pattern").arg(patterned).arg(looked)));
}

void TestBankScreens::takingACard_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    // The index into the accounts listed for the stored card. With gold held, 0 is gold.
    QTest::addColumn<int>("account");   // in the accounts shown
    // A choice row in the material list, 0 to 4, tapped before the upgrade button.
    QTest::addColumn<int>("material");  // -1: keep the account's tier
    // A row in the shown tier's colour list, picked after switching to colours.
    QTest::addColumn<int>("colour");    // -1: keep the tier's first
    QTest::addColumn<QString>("taken"); // empty: short, the top-up screen opens
    // The stored money and purchased money expected after the tap.
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");
    // The analytics event expected once, or empty when nothing is taken.
    QTest::addColumn<QString>("event");

    // Gold is held in white, and rose is its second colour (row 1). Nothing is paid, money stays
    // 5, and the event is "Updated Card", not a purchase.
    QTest::newRow("another colour of the held tier is free")
        << "gold-white" << qint64(5) << qint64(0) << 0 << -1 << 1 << "gold-rose" << qint64(5) << qint64(0)
        << "Updated Card";
    // Exactly 250,000 buys Private and leaves 0.
    QTest::newRow("private from gold") << "gold-white" << qint64(250000) << qint64(0) << 0 << 4 << -1
                                       << "private-light" << qint64(0) << qint64(0) << "Purchased Card";
    // One short of 250,000: nothing changes, and the top-up screen opens.
    QTest::newRow("private from gold, short") << "gold-white" << qint64(249999) << qint64(0) << 0 << 4 << -1
                                              << "" << qint64(249999) << qint64(0) << "";
    // Classic green, a second colour of the held classic tier, costs 1,500 here: 2,000 goes down
    // to 500.
    QTest::newRow("classic green from classic red")
        << "classic-red" << qint64(2000) << qint64(0) << 0 << -1 << 1 << "classic-green" << qint64(500)
        << qint64(0) << "Purchased Card";
    // With nothing held, classic blue costs 1,500 from 1,000 money and 800 purchased. All 1,000 of
    // the money goes first, then 500 of the purchased money, leaving 300.
    QTest::newRow("money first, then the purchased money")
        << "-" << qint64(1000) << qint64(800) << 0 << -1 << -1 << "classic-blue" << qint64(0) << qint64(300)
        << "Purchased Card";
    // The held card's limit buys nothing.
    QTest::newRow("limit not counted")
        << "gold-rose" << qint64(9000) << qint64(0) << 1 << -1 << -1 << "" << qint64(9000) << qint64(0) << "";
}

void TestBankScreens::takingACard()
{
    QFETCH(QString, stored);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(int, account);
    QFETCH(int, material);
    QFETCH(int, colour);
    QFETCH(QString, taken);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    QFETCH(QString, event);
    StorageManager& s = StorageManager::shared();
    // Both kinds of money and the held card are stored before the bank is opened, since the
    // accounts listed and the prices depend on them.
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    s.setChosenCard(BankValues::stored(stored));

    BankAccountsController* accounts = openAccounts();
    QVERIFY(accounts);
    // Kept as a QPointer because taking a card is expected to delete this screen.
    QPointer<CreditCardCustomizationController> screen = openCustomization(openDetails(accounts, account));
    QVERIFY(screen);
    auto* top = UiTest::child<TableView>(screen, "collectionView_top");
    auto* bottom = UiTest::child<TableView>(screen, "collectionView_bottom");
    QVERIFY(top && bottom);
    // Picks another tier before any colour, so a colour row is chosen from that tier's colours.
    if (material >= 0) {
        bottom->setContentOffset(material * 64, false);
        m_stage->tap(bottom->cellForRowAt(material));
        UiTest::settle();
    }
    if (colour >= 0) {
        m_stage->tap(top->cellForRowAt(1));
        UiTest::settle();
        bottom->setContentOffset(colour * 64, false);
        m_stage->tap(bottom->cellForRowAt(colour));
        UiTest::settle();
    }
    // The spy starts just before the tap, so it counts only reports of a card being chosen by this
    // purchase.
    QSignalSpy chose(screen.data(), &CreditCardCustomizationController::didChoseCreditCard);
    m_stage->tap(UiTest::child<QWidget>(screen, "button_upgrade"));
    UiTest::settle();

    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    if (taken.isEmpty()) {
        // Short: the top-up screen with its credit-card row, over the customisation.
        QCOMPARE(chose.size(), 0);
        auto* topUp = qobject_cast<UITopUpController*>(m_stage->top());
        QVERIFY(topUp);
        QVERIFY(topUp->isInsufficientFunds);
        QCOMPARE(screen->presentedScreen(), topUp);
        QCOMPARE(s.chosenCard(), BankValues::stored(stored));
        QVERIFY(loggedEvents(QStringLiteral("Purchased Card")).isEmpty());
        QVERIFY(loggedEvents(QStringLiteral("Updated Card")).isEmpty());
        return;
    }
    QCOMPARE(chose.size(), 1);
    QCOMPARE(s.chosenCard(), std::optional<QString>(taken));
    const QList<QJsonObject> logged = loggedEvents(event);
    QCOMPARE(logged.size(), 1);
    // The event's type is the tier word of the card taken, and screen and level are logged
    // alongside it.
    QCOMPARE(logged[0].value(QLatin1String("type")).toString(), BankRules::tierWord(card(taken).tier()));
    QCOMPARE(logged[0].value(QLatin1String("screen")).toString(), QStringLiteral("customization"));
    QCOMPARE(logged[0].value(QLatin1String("level")).toString(), QStringLiteral("Start of the way"));
    // The bank's screens are gone: the top-up screen is on top again.
    QCOMPARE(m_stage->top(), m_topUp.data());
}

// FakeRewardedAds' Load and Watch enums must be declared as metatypes to be QTest columns and
// QFETCH types.
Q_DECLARE_METATYPE(FakeRewardedAds::Load)
Q_DECLARE_METATYPE(FakeRewardedAds::Watch)

void TestBankScreens::watchingAds_data()
{
    // The ads still to watch for the Classic tier, stored before the screen opens.
    QTest::addColumn<qint64>("counter"); // the Classic tier's, stored before
    QTest::addColumn<FakeRewardedAds::Load>("load");
    QTest::addColumn<FakeRewardedAds::Watch>("watch");
    // The amount each rewarded ad reports. A reward of 0 leaves the count unchanged.
    QTest::addColumn<qint64>("reward");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<qint64>("counterAfter");
    // Loads the fake saw in all: one when the customisation opens, plus one more unless the card
    // was taken.
    QTest::addColumn<int>("loads");
    QTest::addColumn<bool>("alert");

    using L = FakeRewardedAds::Load;
    using W = FakeRewardedAds::Watch;
    // One ad left and a reward of 1 bring it to 0. The card is taken, and no further ad is loaded.
    QTest::newRow("the last ad takes the card")
        << qint64(1) << L::Succeeds << W::RewardThenClose << qint64(1) << true << qint64(0) << 1 << false;
    // 10 minus a reward of 1 leaves 9. The screen stays and loads the next ad.
    QTest::newRow("ads left: the next one loads")
        << qint64(10) << L::Succeeds << W::RewardThenClose << qint64(1) << false << qint64(9) << 2 << false;
    QTest::newRow("a reward of nothing")
        << qint64(10) << L::Succeeds << W::RewardThenClose << qint64(0) << false << qint64(10) << 2 << false;
    // Closing without a reward leaves the count at 3, and another ad is loaded.
    QTest::newRow("closed early") << qint64(3) << L::Succeeds << W::CloseWithoutReward << qint64(1) << false
                                  << qint64(3) << 2 << false;
    // Granted before: any ad closed takes the card at once.
    QTest::newRow("none left already")
        << qint64(0) << L::Succeeds << W::CloseWithoutReward << qint64(1) << true << qint64(0) << 1 << false;
    // A failed load, or an ad that cannot be presented, shows the not-ready alert. The count is
    // unchanged, and a second load follows.
    QTest::newRow("no ad loaded") << qint64(5) << L::Fails << W::RewardThenClose << qint64(1) << false
                                  << qint64(5) << 2 << true;
    QTest::newRow("an ad that cannot be shown")
        << qint64(5) << L::Succeeds << W::FailToPresent << qint64(1) << false << qint64(5) << 2 << true;
}

void TestBankScreens::watchingAds()
{
    QFETCH(qint64, counter);
    QFETCH(FakeRewardedAds::Load, load);
    QFETCH(FakeRewardedAds::Watch, watch);
    QFETCH(qint64, reward);
    QFETCH(bool, taken);
    QFETCH(qint64, counterAfter);
    QFETCH(int, loads);
    QFETCH(bool, alert);
    StorageManager& s = StorageManager::shared();
    // 20 is stored as money, so the test can confirm afterwards that ads took none of it.
    s.setMoney(20);
    s.setChosenCard(QStringLiteral("classic-red"));
    // Sets the count the button must show when the screen opens.
    s.setRewardedAds(Cards::Tier::Classic, counter);
    m_ads->setLoad(load);
    m_ads->setWatch(watch);
    m_ads->setRewardAmount(reward);

    BankAccountsController* accounts = openAccounts();
    QVERIFY(accounts);
    // Account 0 with classic red held is the Classic account.
    QPointer<CreditCardCustomizationController> screen = openCustomization(openDetails(accounts, 0));
    QVERIFY(screen);
    auto* button = UiTest::child<WatchAdsButton>(screen, "button_watch");
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QCOMPARE(button->adsAmount(), counter);
    // The first ad is loaded as soon as the customisation screen opens, before any tap.
    QCOMPARE(m_ads->loads().size(), 1);

    m_stage->tap(button);
    UiTest::settle();
    QCOMPARE(s.rewardedAds(Cards::Tier::Classic), counterAfter);
    QCOMPARE(m_ads->loads().size(), loads);
    QCOMPARE(s.money(), qint64(20)); // ads cost no money
    QCOMPARE(loggedEvents(QStringLiteral("Purchased Card")).size(), taken ? 1 : 0);
    if (taken) {
        // Taking the Classic account by ads gives its listed card, classic blue, in place of the
        // held classic red, and closes the bank back to the top-up screen.
        QCOMPARE(s.chosenCard(), std::optional<QString>(QStringLiteral("classic-blue")));
        QCOMPARE(loggedEvents(QStringLiteral("Purchased Card"))[0].value(QLatin1String("type")).toString(),
                 QStringLiteral("classic"));
        QCOMPARE(m_stage->top(), m_topUp.data());
        return;
    }
    QCOMPARE(s.chosenCard(), std::optional<QString>(QStringLiteral("classic-red")));
    // When the card was not taken, the customisation screen must still exist.
    QVERIFY(screen);
    QCOMPARE(button->adsAmount(), counterAfter);
    // The button's count and title follow the stored count after the watch.
    QCOMPARE(button->title(), WatchAdsButton::titleFor(counterAfter));
    // Not ready: an alert says so, over the screen, and changes nothing.
    Screen* over = screen->presentedScreen();
    QCOMPARE(over != nullptr, alert);
    if (alert) {
        // The screen presented over the customisation is the alert, not a top-up screen.
        QVERIFY(!qobject_cast<UITopUpController*>(over));
        bool titled = false;
        // Any label on it whose text is rewardedAd_notReady's entry counts.
        for (const QLabel* label : over->findChildren<QLabel*>())
            titled = titled || label->text() == text("rewardedAd_notReady");
        QVERIFY(titled);
    }
}

void TestBankScreens::cardTakenClosesTheBankOnce_data()
{
    // Whether openAccounts pushes the top-up screen onto the stage or presents it on the
    // presenter.
    QTest::addColumn<bool>("presentedTopUp");
    QTest::newRow("top-up pushed") << false;
    QTest::newRow("top-up presented") << true;
}

void TestBankScreens::cardTakenClosesTheBankOnce()
{
    QFETCH(bool, presentedTopUp);
    StorageManager& s = StorageManager::shared();
    // With nothing held, 3,000 affords gold (index 1) and leaves the 250 checked below, so gold
    // costs 2,750.
    s.setMoney(3000);
    BankAccountsController* accounts = openAccounts(presentedTopUp);
    QVERIFY(accounts);
    // QPointers on all three bank screens show afterwards whether each was deleted.
    QPointer<BankAccountsController> accountsGuard = accounts;
    QPointer<BankAccountDetailsController> details = openDetails(accounts, 1);
    QVERIFY(details);
    QPointer<CreditCardCustomizationController> customization = openCustomization(details);
    QVERIFY(customization);
    // Before: the Gold card's limit is not the player's yet.
    QVERIFY(!m_stage->game().hasChosenCard());
    // Before buying, spendable funds are the money alone: no card's limit is counted.
    QCOMPARE(m_stage->game().spendableFunds(), qint64(3000));

    m_stage->tap(UiTest::child<QWidget>(customization, "button_upgrade"));
    UiTest::settle();
    // Posted deferred deletes are flushed, so screens closed with deleteLater are gone and their
    // QPointers read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // All three bank screens closed at once; the top-up screen stays.
    QVERIFY(!accountsGuard && !details && !customization);
    QVERIFY(m_topUp);
    QCOMPARE(m_stage->top(), m_topUp.data());
    QVERIFY(!m_topUp->presentedScreen());
    // The count of screens in the stage's navigation is one higher when the top-up screen was
    // pushed onto it rather than presented.
    QCOMPARE(m_stage->navigation()->screens().size(), presentedTopUp ? 2 : 3);

    // The row and the badge show the card and the money left.
    auto* row = UiTest::child<QWidget>(m_topUp, "cell_notEnough");
    QVERIFY(row);
    // Holding a card, the top-up row's top label becomes the string table's card_manage_title.
    QCOMPARE(UiTest::child<Label>(row, "label_top")->text(), text("card_manage_title"));
    QCOMPARE(UiTest::child<DataView>(m_topUp, "view_money")->text(), QStringLiteral("$250"));
    // The Gold card's limit now counts in the game's funds tests.
    QCOMPARE(s.chosenCard(), std::optional<QString>(QStringLiteral("gold-gold")));
    // The held gold's 3,500 limit now adds to the 250 left.
    QCOMPARE(m_stage->game().spendableFunds(), qint64(250 + 3500));
    Level passage;
    passage.money = -3750;
    // A passage costing 3,750 is exactly the funds, so it is not short: the limit is counted in
    // the story's check too.
    QVERIFY(!StoryRules::isShortFor(passage));

    // A later report finds nothing of the bank's to close: the top-up
    // screen is not taken away with it.
    auto* again = new BankAccountsController(m_stage->game());
    m_topUp->present(again, false);
    Q_EMIT again->didChoseCreditCard();
    UiTest::settle();
    QVERIFY(m_topUp);
    // Nothing is closed: the top-up screen survives and still presents that accounts screen.
    QCOMPARE(m_topUp->presentedScreen(), again);
}

void TestBankScreens::bankOpenedAgainFromAShortTopUpClosesOnlyItself()
{
    StorageManager& s = StorageManager::shared();
    // 1,600 is far short of Private, but buys the classic card for 1,500, leaving the 100 checked
    // at the end.
    s.setMoney(1600);
    BankAccountsController* accounts = openAccounts();
    QVERIFY(accounts);
    // Index 4 is Private, as nothing is held.
    QPointer<CreditCardCustomizationController> outer = openCustomization(openDetails(accounts, 4));
    QVERIFY(outer);
    // Private is far beyond the money: a top-up screen of the customisation's own.
    m_stage->tap(UiTest::child<QWidget>(outer, "button_upgrade"));
    UiTest::settle();
    // The top-up screen opened by this shortage, presented by the outer customisation.
    QPointer<UITopUpController> inner = qobject_cast<UITopUpController*>(m_stage->top());
    QVERIFY(inner);
    QCOMPARE(outer->presentedScreen(), inner.data());

    // Its row opens the bank once more, where the Classic card is taken.
    m_stage->tap(UiTest::child<QWidget>(inner, "cell_notEnough"));
    UiTest::settle();
    auto* again = qobject_cast<BankAccountsController*>(m_stage->top());
    QVERIFY(again);
    // Index 0 of the second bank is the Classic account.
    QPointer<CreditCardCustomizationController> innerCustomization = openCustomization(openDetails(again, 0));
    QVERIFY(innerCustomization);
    m_stage->tap(UiTest::child<QWidget>(innerCustomization, "button_upgrade"));
    UiTest::settle();
    // Flushes deferred deletes so the closed inner screens read null below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(s.chosenCard(), std::optional<QString>(QStringLiteral("classic-blue")));

    // Only the bank that top-up screen opened has closed: it is on top, over
    // the first customisation, whose own bank is still there beneath.
    QVERIFY(!innerCustomization);
    QVERIFY(inner && outer && m_topUp);
    QCOMPARE(m_stage->top(), inner.data());
    QCOMPARE(outer->presentedScreen(), inner.data());
    // The inner top-up's badge shows the 100 left after the classic card's 1,500.
    QCOMPARE(UiTest::child<DataView>(inner, "view_money")->text(), QStringLiteral("$100"));
}

void TestBankScreens::backAndEscCloseEachBankScreen_data()
{
    // How many bank screens are opened before closing the top one.
    QTest::addColumn<int>("depth"); // 1 accounts, 2 details, 3 customisation
    // Close with Escape when true, with the screen's back button when false.
    QTest::addColumn<bool>("esc");
    for (int depth = 1; depth <= 3; ++depth) {
        QTest::addRow("depth %d, back", depth) << depth << false;
        QTest::addRow("depth %d, Esc", depth) << depth << true;
    }
}

void TestBankScreens::backAndEscCloseEachBankScreen()
{
    QFETCH(int, depth);
    QFETCH(bool, esc);
    // A recognisable amount, to show that closing spends nothing.
    StorageManager::shared().setMoney(123);
    // QPointers, so each screen's deletion can be checked after it closes.
    QList<QPointer<Screen>> chain;
    BankAccountsController* accounts = openAccounts();
    QVERIFY(accounts);
    chain.append(accounts);
    if (depth >= 2) {
        chain.append(openDetails(accounts, 2));
        QVERIFY(chain.last());
    }
    if (depth >= 3) {
        // The details screen is the last in the chain at this point and is cast back to open its
        // customisation.
        chain.append(openCustomization(qobject_cast<BankAccountDetailsController*>(chain.last().data())));
        QVERIFY(chain.last());
    }
    // The screen expected to close, tracked by QPointer.
    QPointer<Screen> leaving = chain.last();
    if (esc) {
        pressEsc();
        // Moves the clock a tenth of a second, so the second press arrives while the first closing
        // is still under way.
        UiTest::advance(0.1);
        pressEsc(); // on its way out: a second press takes nothing more
    } else {
        m_stage->tap(UiTest::child<QWidget>(leaving, "button_back"));
    }
    UiTest::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!leaving);
    // For depth 1 the screen beneath the accounts is the top-up screen. Otherwise it is the bank
    // screen one step back in the chain.
    Screen* below = depth == 1 ? static_cast<Screen*>(m_topUp.data()) : chain.at(depth - 2).data();
    QCOMPARE(m_stage->top(), below);
    QVERIFY(!below->presentedScreen());
    QCOMPARE(StorageManager::shared().money(), qint64(123));
    // Closing must not have chosen a card.
    QVERIFY(!StorageManager::shared().chosenCard());
    // Back-button rows and the accounts' own row stop here. A further Esc at depth 1 would close
    // the top-up screen, which is not this test's concern.
    if (!esc || depth == 1)
        return;
    // The screen uncovered has the keyboard back: Esc closes it in turn.
    QPointer<Screen> next = below;
    pressEsc();
    UiTest::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!next);
    // Depth 2 falls back to the top-up screen, and depth 3 to the accounts screen at the chain's
    // start.
    QCOMPARE(m_stage->top(), depth == 2 ? static_cast<Screen*>(m_topUp.data()) : chain.at(depth - 3).data());
}

void TestBankScreens::moneyBadgeOpensTheTopUp_data()
{
    // 1 is the accounts, 2 the details and 3 the customisation, whose badge is tapped.
    QTest::addColumn<int>("depth");
    QTest::newRow("accounts") << 1;
    QTest::newRow("details") << 2;
    QTest::newRow("customisation") << 3;
}

void TestBankScreens::moneyBadgeOpensTheTopUp()
{
    QFETCH(int, depth);
    // 1,234 makes the badge's thousands separator visible.
    StorageManager::shared().setMoney(1234);
    BankAccountsController* accounts = openAccounts();
    QVERIFY(accounts);
    Screen* screen = accounts;
    if (depth >= 2)
        screen = openDetails(accounts, 0);
    if (depth >= 3)
        screen = openCustomization(qobject_cast<BankAccountDetailsController*>(screen));
    QVERIFY(screen);
    auto* badge = UiTest::child<DataView>(screen, "view_money");
    QVERIFY(badge);
    QCOMPARE(badge->text(), QStringLiteral("$1,234"));
    m_stage->tap(badge);
    UiTest::settle();
    auto* topUp = qobject_cast<UITopUpController*>(m_stage->top());
    QVERIFY(topUp);
    // The top-up screen is presented by the bank screen whose badge was tapped.
    QCOMPARE(screen->presentedScreen(), topUp);
    // Opened from the badge, the top-up screen is not the short-of-money kind.
    QVERIFY(!topUp->isInsufficientFunds);
    // Opening it logs one "Top Up" event, in the log emptied in init.
    QCOMPARE(loggedEvents(QStringLiteral("Top Up")).size(), 1);
    // It closes with Esc back onto the bank screen, unchanged.
    pressEsc();
    UiTest::settle();
    QCOMPARE(m_stage->top(), screen);
}

void TestBankScreens::everyTextIsInTheStringTable_data()
{
    QTest::addColumn<QString>("key");
    // Every string table key the bank screens and their top-up row use.
    for (const char* key : {"accounts_title", "account_subtitle", "bank_local", "credit_limit", "learnMore",
                            "your_card", "color", "material", "customize", "upgrade_price",
                            "rewardedAd_notReady", "user_regular", "user_gold", "user_platinum", "user_black",
                            "user_private", "card_manage_title", "card_manage_subtitle"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void TestBankScreens::everyTextIsInTheStringTable()
{
    QFETCH(QString, key);
    // The bundled table (the stage's): a missing key would show as **key**.
    const QString shown = Strings::localized(key);
    // An empty entry also fails, and the text found is printed either way.
    QVERIFY2(!shown.isEmpty() && shown != QStringLiteral("**%1**").arg(key), qPrintable(shown));
    // upgrade_price must take exactly one placeholder, since the customisation fills it with a
    // single price.
    if (key == QLatin1String("upgrade_price"))
        QCOMPARE(shown.count(Strings::placeholder), 1);
}

// Supplies main() for the test class. The .moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestBankScreens)
#include "tst_bankscreens.moc"
