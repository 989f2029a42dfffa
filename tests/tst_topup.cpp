/*
 * Tests UITopUpController opened on a Presenter, either pushed or presented, in its two forms.
 * With insufficient funds it has a single "cell_notEnough" row; otherwise it shows only the
 * background, bar and money badge. The tests check layout in points on a 390-point-wide window,
 * the one analytics event per opening, the row's card picture and texts, what the row tap, back
 * and Esc do, and that the badge and row refresh when the screen reappears or the game emits
 * changed. init pushes a fresh Presenter and sets the level, and open() settles before it returns,
 * so geometries are final when read.
 */
#include "BankValues.h"
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/BankAccountsController.h"
#include "bank/UITopUpController.h"
#include "core/Amounts.h"
#include "core/Game.h"
#include "core/StorageManager.h"
#include "platform/Analytics.h"
#include "platform/Strings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "widgets/DataView.h"
#include "widgets/TableView.h"
#include "widgets/UINavBar.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <memory>

using BankValues::text;

namespace {

// A single node that links to itself, so the stored level can be checked as unchanged.
const char* story = R"([
 {"name": "Quarter report", "text": "The numbers are in.", "links": [{"name": "On", "link": "Quarter report"}]}
])";

/// A screen that counts how often it comes back into view.
class Presenter : public Screen {
public:
    int appeared = 0;

protected:
    // Counts each return into view, so closing tests can require exactly one more after the top-up
    // goes.
    void viewDidAppear(bool) override { ++appeared; }
};

// Selects pushOn or presentOn in open(). Q_DECLARE_METATYPE lets it be a QTest column type.
enum class Opening { Pushed, Presented };

// The panel's expected pixel colour in rendersBothForms.
const QColor panelColour(0x3D, 0x22, 0x55);

} // namespace

Q_DECLARE_METATYPE(Opening)

class TestTopUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void navBarHeight_data();
    void navBarHeight();
    void forms_data();
    void forms();
    void eventOnlyWhenLoaded();
    void rowForms_data();
    void rowForms();
    void longTextsWrapBelowOneLineTitle();
    void rowSelectionOpensTheAccounts();
    void backAndEscClose_data();
    void backAndEscClose();
    void secondEscLeavesThePresenter_data();
    void secondEscLeavesThePresenter();
    void escWaitsForWhatItPresents();
    void refreshesWhenItAppearsAgain();
    void refreshesAfterEveryStep();
    void rendersBothForms();

private:
    /// A presenter on the stack, and a top-up screen opened from it.
    UITopUpController* open(Opening how, bool insufficientFunds);
    void pressEsc();

    std::unique_ptr<GameWindow> m_stage;
    Presenter* m_presenter = nullptr;
};

void TestTopUp::initTestCase()
{
    m_stage = std::make_unique<GameWindow>(story);
}

void TestTopUp::init()
{
    m_stage->open();
    QFile::remove(Analytics::logFilePath());
    // Every test starts at this level, so any test can check that nothing moved it.
    StorageManager::shared().setCurrentLevel(QStringLiteral("Quarter report"));
    m_presenter = new Presenter;
    m_stage->push(m_presenter);
}

void TestTopUp::cleanup()
{
    m_presenter = nullptr;
    m_stage->close();
}

UITopUpController* TestTopUp::open(Opening how, bool insufficientFunds)
{
    UITopUpController* topUp = nullptr;
    switch (how) {
    case Opening::Pushed:
        topUp = UITopUpController::pushOn(m_presenter, m_stage->game(), insufficientFunds);
        break;
    case Opening::Presented:
        topUp = UITopUpController::presentOn(m_presenter, m_stage->game(), insufficientFunds);
        break;
    }
    // Settling finishes the opening animation before geometry or events are read.
    UiTest::settle();
    return topUp;
}

void TestTopUp::pressEsc()
{
    // Through the window, to whatever has the keyboard, as a player's key goes.
    QTest::keyClick(m_stage->window()->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
}

void TestTopUp::navBarHeight_data()
{
    QTest::addColumn<int>("nativeHeight");
    QTest::addColumn<int>("barHeight");
    // Only the exact heights 1792, 2436 and 2688 give 92. Every other height, including 2437, one
    // above 2436, gives 76.
    QTest::newRow("1792") << 1792 << 92;
    QTest::newRow("2436") << 2436 << 92;
    QTest::newRow("2688") << 2688 << 92;
    QTest::newRow("2532 (the default window's phone)") << 2532 << 76;
    QTest::newRow("1334") << 1334 << 76;
    QTest::newRow("844 (the window at scale 1)") << 844 << 76;
    QTest::newRow("2437") << 2437 << 76;
}

void TestTopUp::navBarHeight()
{
    QFETCH(int, nativeHeight);
    QFETCH(int, barHeight);
    QCOMPARE(UITopUpController::navBarHeight(nativeHeight), barHeight);
}

void TestTopUp::forms_data()
{
    QTest::addColumn<Opening>("how");
    QTest::addColumn<bool>("insufficient");
    QTest::newRow("short, pushed") << Opening::Pushed << true;
    QTest::newRow("short, presented") << Opening::Presented << true;
    QTest::newRow("badge, pushed") << Opening::Pushed << false;
    QTest::newRow("badge, presented") << Opening::Presented << false;
}

void TestTopUp::forms()
{
    QFETCH(Opening, how);
    QFETCH(bool, insufficient);
    StorageManager& s = StorageManager::shared();
    // The shown money is 300 + (-500) = -200, which the badge and the event both carry.
    s.setMoney(300);
    s.setPurchasedMoney(-500);
    s.setChosenCard(QStringLiteral("platinum-dark")); // its limit is no money shown

    UITopUpController* topUp = open(how, insufficient);
    QVERIFY(topUp);
    QCOMPARE(m_stage->top(), topUp);
    QCOMPARE(topUp->isInsufficientFunds, insufficient);
    QCOMPARE(topUp->geometry(), QRect(QPoint(0, 0), Window::defaultSize));

    auto* background = UiTest::child<ImageView>(topUp, "imageView_background");
    auto* bar = UiTest::child<UINavBar>(topUp, "view_navBar");
    auto* rows = UiTest::child<TableView>(topUp, "collectionView");
    auto* badge = UiTest::child<DataView>(topUp, "view_money");
    QVERIFY(background && bar && rows && badge);
    QCOMPARE(background->geometry(), topUp->rect());
    QCOMPARE(background->image(), QStringLiteral("images_topUp_background"));
    // The bar is 76 points high at the top, and the rows fill the rest: 844 - 76 = 768.
    QCOMPARE(bar->geometry(), QRect(0, 0, 390, 76));
    QCOMPARE(rows->geometry(), QRect(0, 76, 390, 844 - 76));
    QVERIFY(UiTest::child<QWidget>(bar, "button_back")->isVisible());
    // The money shown, as the badge writes it; it may be below 0.
    QCOMPARE(badge->text(), Amounts::moneyBadgeText(-200));

    QCOMPARE(rows->rowCount(), insufficient ? 1 : 0);
    // Rows and the room after them: 70 points below the last row.
    QCOMPARE(rows->contentLength(), (insufficient ? 112 : 0) + 70);
    if (insufficient) {
        QWidget* row = rows->cellForRowAt(0);
        QVERIFY(row);
        QCOMPARE(row->objectName(), QStringLiteral("cell_notEnough"));
        QVERIFY(row->isVisible());
        // (390 - 20) x 112, 10 points in from each side.
        QCOMPARE(row->geometry(), QRect(10, 0, 370, 112));
        auto* panel = UiTest::child<QWidget>(row, "view_background");
        QVERIFY(panel);
        // The panel is inset 6 points inside the row: 370 - 12 = 358 by 112 - 12 = 100.
        QCOMPARE(panel->geometry(), QRect(6, 6, 358, 100));
    }

    const QString name = insufficient ? QStringLiteral("Not Enough Money") : QStringLiteral("Top Up");
    const QList<QJsonObject> events = loggedEvents(name);
    QCOMPARE(events.size(), 1);
    // The event carries the shown money, not the stored 300.
    QCOMPARE(events[0].value(QLatin1String("money")).toInteger(), qint64(-200));
    QCOMPARE(events[0].value(QLatin1String("level")).toString(), QStringLiteral("Start of the way"));
    QVERIFY(
        loggedEvents(insufficient ? QStringLiteral("Top Up") : QStringLiteral("Not Enough Money")).isEmpty());
    // Nothing was spent or moved.
    QCOMPARE(s.money(), qint64(300));
    QCOMPARE(s.purchasedMoney(), qint64(-500));
    QCOMPARE(s.currentLevel(), QStringLiteral("Quarter report"));
}

void TestTopUp::eventOnlyWhenLoaded()
{
    UITopUpController* topUp = open(Opening::Pushed, true);
    QVERIFY(topUp);
    // Covered and uncovered again, by a push and by a presentation.
    m_stage->navigation()->push(new Screen, false);
    UiTest::settle();
    m_stage->navigation()->pop(false);
    UiTest::settle();
    topUp->present(new Screen, false);
    topUp->dismiss(false);
    UiTest::settle();
    QCOMPARE(m_stage->top(), topUp);
    QCOMPARE(loggedEvents(QStringLiteral("Not Enough Money")).size(), 1);
}

void TestTopUp::rowForms_data()
{
    QTest::addColumn<QString>("stored"); // "-": no card
    QTest::addColumn<QString>("picture");

    // Without a card the card image is empty and the icon shows instead.
    QTest::newRow("no card") << "-"
                             << "";
    QTest::newRow("gold rose") << "gold-rose"
                               << "images_card_gold_pink";
    QTest::newRow("black deep blue") << "black-deepBlue"
                                     << "images_card_black_blue";
    // Stored but no card's identifier: the bank shows the Classic red card.
    QTest::newRow("unknown identifier") << "platinum"
                                        << "images_card_classic_red";
}

void TestTopUp::rowForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, picture);
    const bool hasCard = stored != QLatin1String("-");
    if (hasCard)
        StorageManager::shared().setChosenCard(stored);

    UITopUpController* topUp = open(Opening::Pushed, true);
    QVERIFY(topUp);
    auto* row = UiTest::child<QWidget>(topUp, "cell_notEnough");
    QVERIFY(row);
    auto* panel = UiTest::child<QWidget>(row, "view_background");
    auto* card = UiTest::child<ImageView>(row, "imageView_card");
    auto* icon = UiTest::child<ImageView>(row, "imageView_icon");
    auto* top = UiTest::child<Label>(row, "label_top");
    auto* bottom = UiTest::child<Label>(row, "label_bottom");
    auto* arrow = UiTest::child<ImageView>(row, "imageView_arrow");
    QVERIFY(panel && card && icon && top && bottom && arrow);

    QCOMPARE(icon->isVisible(), !hasCard);
    QCOMPARE(card->isVisible(), hasCard);
    QCOMPARE(card->image(), picture);
    QCOMPARE(top->text(), text(hasCard ? "card_manage_title" : "card_notEnough_title"));
    QCOMPARE(bottom->text(), text(hasCard ? "card_manage_subtitle" : "card_notEnough_subtitle"));
    QCOMPARE(icon->image(), QStringLiteral("images_notEnough_icon"));
    QCOMPARE(arrow->image(), QStringLiteral("imageView_rightArrow"));

    // Inside the 358 x 100 panel.
    QCOMPARE(arrow->geometry(), QRect(358 - 16 - 6, 45, 6, 10));
    QCOMPARE(icon->geometry(), QRect(16, 32, 48, 36));
    QCOMPARE(top->geometry().topLeft(), QPoint(80, 16));
    // The labels start at 80 and stop 24 short of the right edge: 358 - 80 - 24 = 254.
    QCOMPARE(top->width(), 358 - 80 - 24);
    // bottom() + 1 is the title's lower edge, so the subtitle starts 6 points under it.
    QCOMPARE(bottom->geometry().topLeft(), QPoint(80, top->geometry().bottom() + 1 + 6));
    QCOMPARE(bottom->width(), top->width());
    QVERIFY(bottom->geometry().bottom() < panel->height());
    // The card reaches 21 points past the panel's left edge, which cuts them off.
    QCOMPARE(card->geometry(), QRect(-21, 23, 85, 53));
    if (hasCard)
        QCOMPARE(card->visibleRegion().boundingRect(), QRect(21, 0, 64, 53));
}

void TestTopUp::longTextsWrapBelowOneLineTitle()
{
    const QString longer = QStringLiteral("A subtitle long enough to need a second line in the panel");
    Strings::setTable({{QStringLiteral("card_notEnough_title"),
                        QStringLiteral("A title far too long for one line of this panel")},
                       {QStringLiteral("card_notEnough_subtitle"), longer}});
    UITopUpController* topUp = open(Opening::Pushed, true);
    // The bundled table is restored right after opening, before any QVERIFY can leave the test
    // early. This class has no cleanup that restores it.
    Strings::useBundledTable();
    QVERIFY(topUp);
    auto* row = UiTest::child<QWidget>(topUp, "cell_notEnough");
    QVERIFY(row);
    auto* top = UiTest::child<Label>(row, "label_top");
    auto* bottom = UiTest::child<Label>(row, "label_bottom");
    QVERIFY(top && bottom);
    QCOMPARE(bottom->text(), longer);
    const int line = bottom->fontMetrics().lineSpacing();
    // The subtitle wraps to at least two lines, while the too-long title stays under two.
    QVERIFY2(bottom->height() >= 2 * line, qPrintable(QString::number(bottom->height())));
    QVERIFY2(top->height() < 2 * top->fontMetrics().lineSpacing(),
             qPrintable(QString::number(top->height())));
    // The title keeps the 254-point width of the standard layout.
    QCOMPARE(top->width(), 254);
}

void TestTopUp::rowSelectionOpensTheAccounts()
{
    StorageManager::shared().setMoney(40);
    UITopUpController* topUp = open(Opening::Pushed, true);
    QVERIFY(topUp);
    QSignalSpy selected(topUp, &UITopUpController::creditCardRowSelected);
    m_stage->tap(UiTest::child<QWidget>(topUp, "cell_notEnough"));
    UiTest::settle();
    QCOMPARE(selected.size(), 1);
    // The bank's accounts, full screen over it; nothing is spent.
    auto* accounts = qobject_cast<BankAccountsController*>(m_stage->top());
    QVERIFY(accounts);
    QCOMPARE(topUp->presentedScreen(), accounts);
    // The accounts cover the whole window, and the money and the event count are untouched.
    QCOMPARE(accounts->modalPresentationStyle, Screen::PresentationStyle::FullScreen);
    QCOMPARE(accounts->geometry(), QRect(QPoint(0, 0), Window::defaultSize));
    QCOMPARE(StorageManager::shared().money(), qint64(40));
    QCOMPARE(loggedEvents(QStringLiteral("Not Enough Money")).size(), 1);

    // Opened from a badge there is no row to select.
    topUp->dismiss(false);
    m_stage->navigation()->pop(false);
    UiTest::settle();
    UITopUpController* plain = open(Opening::Pushed, false);
    QVERIFY(plain);
    QSignalSpy none(plain, &UITopUpController::creditCardRowSelected);
    // The tap lands at x 195, the window's middle, and y 76 + 56, where the middle of a 112-point
    // row would sit below the bar. It must select nothing.
    UiTest::tapAt(m_stage->window(), QPoint(195, 76 + 56));
    UiTest::settle();
    QCOMPARE(none.size(), 0);
    QCOMPARE(m_stage->top(), plain);
}

void TestTopUp::backAndEscClose_data()
{
    QTest::addColumn<Opening>("how");
    QTest::addColumn<bool>("esc");
    QTest::newRow("pushed, back") << Opening::Pushed << false;
    QTest::newRow("pushed, Esc") << Opening::Pushed << true;
    QTest::newRow("presented, back") << Opening::Presented << false;
    QTest::newRow("presented, Esc") << Opening::Presented << true;
}

void TestTopUp::backAndEscClose()
{
    QFETCH(Opening, how);
    QFETCH(bool, esc);
    StorageManager::shared().setMoney(5);
    QPointer<UITopUpController> topUp = open(how, true);
    QVERIFY(topUp);
    // The count is taken after opening, so only the return after the close is counted.
    const int appeared = m_presenter->appeared;
    if (esc)
        pressEsc();
    else
        m_stage->tap(UiTest::child<QWidget>(topUp, "button_back"));
    UiTest::settle();
    // Deferred deletes are flushed so the QPointer reads null if the closed top-up was deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topUp);
    QCOMPARE(m_stage->top(), m_presenter);
    QCOMPARE(m_presenter->appeared, appeared + 1);
    // Both ways of opening leave the same two screens on the navigation stack, so nothing pushed
    // is left behind.
    QCOMPARE(m_stage->navigation()->screens().size(), 2);
    QCOMPARE(StorageManager::shared().money(), qint64(5));
    QCOMPARE(StorageManager::shared().currentLevel(), QStringLiteral("Quarter report"));
}

void TestTopUp::secondEscLeavesThePresenter_data()
{
    QTest::addColumn<Opening>("how");
    QTest::newRow("pushed") << Opening::Pushed;
    QTest::newRow("presented") << Opening::Presented;
}

void TestTopUp::secondEscLeavesThePresenter()
{
    QFETCH(Opening, how);
    QPointer<UITopUpController> topUp = open(how, false);
    QVERIFY(topUp);
    const int appeared = m_presenter->appeared;
    pressEsc();
    // The second Esc comes while the top-up is still closing, and it must not close the presenter
    // too.
    UiTest::advance(0.1); // still sliding away
    pressEsc();
    UiTest::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topUp);
    QCOMPARE(m_stage->top(), m_presenter);
    QCOMPARE(m_stage->navigation()->screens().size(), 2);
    QCOMPARE(m_presenter->appeared, appeared + 1);
}

void TestTopUp::escWaitsForWhatItPresents()
{
    UITopUpController* topUp = open(Opening::Pushed, true);
    QVERIFY(topUp);
    QPointer<Screen> cover = new Screen;
    topUp->present(cover, false);
    UiTest::settle();
    pressEsc();
    UiTest::settle();
    // Esc must leave both the presented screen and the top-up in place while something is
    // presented over it.
    QVERIFY(cover);
    QCOMPARE(topUp->presentedScreen(), cover.data());
    QCOMPARE(m_stage->navigation()->top(), topUp);
}

void TestTopUp::refreshesWhenItAppearsAgain()
{
    StorageManager& s = StorageManager::shared();
    s.setMoney(100);
    UITopUpController* topUp = open(Opening::Pushed, true);
    QVERIFY(topUp);
    auto* badge = UiTest::child<DataView>(topUp, "view_money");
    QVERIFY(badge);
    QCOMPARE(badge->text(), QStringLiteral("$100"));

    // The bank, over it, takes a card and changes the money.
    topUp->present(new Screen, false);
    UiTest::settle();
    s.setMoney(5000);
    s.setChosenCard(QStringLiteral("gold-rose"));
    topUp->dismiss(false);
    UiTest::settle();

    QCOMPARE(badge->text(), QStringLiteral("$5,000"));
    auto* row = UiTest::child<QWidget>(topUp, "cell_notEnough");
    QVERIFY(row);
    auto* card = UiTest::child<ImageView>(row, "imageView_card");
    auto* icon = UiTest::child<ImageView>(row, "imageView_icon");
    auto* title = UiTest::child<Label>(row, "label_top");
    QVERIFY(card && icon && title);
    QVERIFY(card->isVisible());
    QCOMPARE(card->image(), QStringLiteral("images_card_gold_pink"));
    QCOMPARE(title->text(), text("card_manage_title"));
    QVERIFY(!icon->isVisible());
}

void TestTopUp::refreshesAfterEveryStep()
{
    StorageManager::shared().setMoney(100);
    UITopUpController* topUp = open(Opening::Presented, false);
    QVERIFY(topUp);
    auto* badge = UiTest::child<DataView>(topUp, "view_money");
    QVERIFY(badge);
    StorageManager::shared().setPurchasedMoney(150000);
    // Emitting changed refreshes the badge without the screen reappearing: 100 + 150,000 shows as
    // "$150K".
    Q_EMIT m_stage->game().changed();
    QCOMPARE(badge->text(), QStringLiteral("$150K"));
}

void TestTopUp::rendersBothForms()
{
    // Opened from a badge: the background and the bar alone.
    UITopUpController* plain = open(Opening::Pushed, false);
    QVERIFY(plain);
    const QImage badgeForm(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("top-up")));

    // The plain form is popped before the row form is opened on the same presenter.
    m_stage->navigation()->pop(false);
    UiTest::settle();
    StorageManager::shared().setMoney(2400);
    UITopUpController* topUp = open(Opening::Pushed, true);
    QVERIFY(topUp);
    const QImage noCard(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("top-up-not-enough")));

    StorageManager::shared().setChosenCard(QStringLiteral("gold-rose"));
    Q_EMIT m_stage->game().changed();
    const QImage withCard(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("top-up-card-chosen")));

    for (const QImage* image : {&badgeForm, &noCard, &withCard})
        QCOMPARE(image->size(), Window::defaultSize);
    // The panel's colour, clear of texts, icon and arrow (window coordinates:
    // the panel starts at 16, 82).
    const QPoint panelCorner(360, 90);
    QCOMPARE(noCard.pixelColor(panelCorner), panelColour);
    QCOMPARE(withCard.pixelColor(panelCorner), panelColour);
    QVERIFY(badgeForm.pixelColor(panelCorner) != panelColour);
    // Just inside the panel's left edge: the panel, or the card's picture.
    const QPoint panelEdge(18, 132);
    QCOMPARE(noCard.pixelColor(panelEdge), panelColour);
    QVERIFY(withCard.pixelColor(panelEdge) != panelColour);
    // Just outside it the card is cut off: the background shows as it does
    // on the screen without a row.
    const QPoint outside(12, 132);
    QCOMPARE(withCard.pixelColor(outside), badgeForm.pixelColor(outside));
}

QTEST_MAIN(TestTopUp)
#include "tst_topup.moc"
