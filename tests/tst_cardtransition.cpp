/*
 * Tests the card flight between two bank screens that CardAnimation::present starts and dismiss
 * reverses, on one GameWindow stage that is opened before each test and closed after it.
 * CardScreen puts a UIBankCardView at a given frame, can hide it from cardView(), and records its
 * appearance hooks. Each test steps time with UiTest::advance or UiTest::settle, then looks in the
 * window for the widgets named cardSnapshot_from, cardSnapshot_to and cardTransitionShield. The
 * checks cover their geometry and alpha at the start, halfway and the end, the completion count
 * and the stage's top screen, and the cases with no card, a navigation stack, a tap during the
 * flight, a presenter dismissed halfway and a transition that never finishes.
 */
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/CardAnimation.h"
#include "bank/CardAnimationAnimatable.h"
#include "bank/UIBankCardView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenTransition.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// A one-passage story with no links; the tests use the stage built from it only to push and
// present screens.
const char* story = R"([{"name": "Start", "text": "The bank.", "links": []}])";

/// A bank screen in miniature: a card where it is asked to be (or none),
/// and a record of its appearance hooks.
class CardScreen : public Screen, public CardAnimationAnimatable {
public:
    // With exposesCard false, cardView() returns null, which is how the fade tests make a screen
    // without a card. The button sits low at (20, 700), away from both card frames, so a tap can
    // be aimed at it while another screen covers it.
    CardScreen(const Card& card, const QRect& cardFrame, bool exposesCard = true)
        : m_card(new UIBankCardView(CreditCard{card}, this)), m_frame(cardFrame), m_exposes(exposesCard)
    {
        m_card->setObjectName(QStringLiteral("view_card"));
        auto* button = new QPushButton(QStringLiteral("open"), this);
        button->setObjectName(QStringLiteral("button_open"));
        button->setGeometry(20, 700, 120, 40);
    }
    // Gives the card that is to fly. When this is null, the fade test expects no cardSnapshot_from
    // and only a fade of the screen.
    QWidget* cardView() const override { return m_exposes ? m_card : nullptr; }
    UIBankCardView* card() const { return m_card; }
    // The appearance hooks in the order they were called. The tests compare the whole list, so a
    // second didAppear would fail them.
    QStringList hooks;

protected:
    // The card's frame is applied only when the screen lays out, so the card ends up at
    // carouselCard or detailsCard once the stage has laid the screen out.
    void layoutSubviews() override { m_card->setGeometry(m_frame); }
    void viewDidAppear(bool) override { hooks << QStringLiteral("didAppear"); }
    void viewDidDisappear(bool) override { hooks << QStringLiteral("didDisappear"); }

private:
    UIBankCardView* m_card;
    QRect m_frame;
    bool m_exposes;
};

/// A transition that starts and never finishes.
class StuckTransition : public ScreenTransition {
public:
    // The transition's own length. After this much time has passed the presentation must still be
    // open, because animate never reports that it is done.
    double duration() const override { return 0.25; }
    // Only counts calls. Nothing here finishes the transition, so only ScreenTransition's grace
    // period can complete the presentation.
    void animate(const Context&) override { ++started; }
    int started = 0;
};

// The details card sits higher (top 60 against 120) and is wider (350 against 310). The halfway
// checks rely on this: the travelling picture's top must lie strictly between 60 and 120, and its
// width strictly between 310 and 350.
const QRect carouselCard(40, 120, 310, 198);
const QRect detailsCard(20, 60, 350, 224);

// findChild searches all descendants by object name. It returns null once a snapshot has been
// removed, which is how the tests prove cleanup.
QWidget* snapshotNamed(QWidget* window, const char* name)
{
    return window->findChild<QWidget*>(QString::fromLatin1(name));
}

void flushDeletes()
{
    // Delivers pending deferred deletions, so that screens scheduled for deleteLater are gone
    // before a QPointer to them is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestCardTransition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void presentingFliesTheCard();
    void dismissingFliesItBack();
    void withoutACardTheScreensFade_data();
    void withoutACardTheScreensFade();
    void aNavigationStackShowsItsTopScreensCard();
    void tapsWaitUntilTheScreensHaveChanged();
    void dismissedHalfWay_data();
    void dismissedHalfWay();
    void aStuckTransitionIsCompletedForIt();
    void halfWayScreenshot();

private:
    CardScreen* pushCarousel();
    // Built once in initTestCase and reused by every test. init opens it and cleanup closes it.
    std::unique_ptr<GameWindow> m_stage;
};

void TestCardTransition::initTestCase()
{
    m_stage = std::make_unique<GameWindow>(story);
}

void TestCardTransition::init()
{
    m_stage->open();
}

void TestCardTransition::cleanup()
{
    m_stage->close();
}

CardScreen* TestCardTransition::pushCarousel()
{
    // A rose gold card at the carousel frame, pushed so that it becomes the stage's top screen.
    // Each test presents from it.
    auto* carousel = new CardScreen(Card(Cards::Gold::rose), carouselCard);
    m_stage->push(carousel);
    return carousel;
}

void TestCardTransition::presentingFliesTheCard()
{
    CardScreen* carousel = pushCarousel();
    auto* details = new CardScreen(Card(Cards::Gold::rose), detailsCard);
    int completions = 0;
    // The lambda captures completions by reference. The test later requires the count to be
    // exactly 1, so a completion called twice would fail.
    CardAnimation::present(carousel, details, [&] { ++completions; });
    QWidget* window = m_stage->window();

    // At the start: both cards see-through, their pictures at the carousel's card.
    QWidget* fromPicture = snapshotNamed(window, "cardSnapshot_from");
    QWidget* toPicture = snapshotNamed(window, "cardSnapshot_to");
    QVERIFY(fromPicture && toPicture);
    QCOMPARE(fromPicture->geometry(), carouselCard);
    QCOMPARE(toPicture->geometry(), carouselCard);
    // At the start only the pictures show: both real cards are fully transparent, and so is the
    // whole details screen.
    QCOMPARE(ui::alpha(carousel->card()), 0.0);
    QCOMPARE(ui::alpha(details->card()), 0.0);
    QCOMPARE(ui::alpha(details), 0.0);
    // The picture of the card left lies over the other.
    QVERIFY(window->children().indexOf(fromPicture) > window->children().indexOf(toPicture));

    // Halfway, measured from the start of the flight.
    UiTest::advance(CardAnimation::transitionDuration / 2);
    const QRect halfway = toPicture->geometry();
    QVERIFY(halfway.top() < carouselCard.top() && halfway.top() > detailsCard.top());
    QVERIFY(halfway.width() > carouselCard.width() && halfway.width() < detailsCard.width());
    // Eased in: slower than linear at first.
    QVERIFY2(ui::alpha(details) > 0 && ui::alpha(details) < 0.5,
             qPrintable(QString::number(ui::alpha(details))));
    QVERIFY(ui::alpha(fromPicture) < 1);
    QCOMPARE(completions, 0);

    // A further full duration brings the total to 1.5 times the flight, so the animation has
    // surely ended.
    UiTest::advance(CardAnimation::transitionDuration);
    QCOMPARE(completions, 1);
    QVERIFY(!snapshotNamed(window, "cardSnapshot_from"));
    QVERIFY(!snapshotNamed(window, "cardSnapshot_to"));
    QCOMPARE(ui::alpha(carousel->card()), 1.0);
    QCOMPARE(ui::alpha(details->card()), 1.0);
    QCOMPARE(ui::alpha(details), 1.0);
    QCOMPARE(m_stage->top(), details);
    QCOMPARE(details->hooks, QStringList{QStringLiteral("didAppear")});
    // The carousel stays beneath, as it is: it did not disappear.
    QVERIFY(carousel->isVisible());
    // The details screen was presented over the carousel, so the carousel keeps its place and sees
    // no disappearance hook.
    QVERIFY(!carousel->hooks.contains(QStringLiteral("didDisappear")));
}

void TestCardTransition::dismissingFliesItBack()
{
    CardScreen* carousel = pushCarousel();
    // A QPointer, because dismissal deletes the screen and the test checks that this pointer
    // becomes null.
    QPointer<CardScreen> details = new CardScreen(Card(Cards::Platinum::gray), detailsCard);
    CardAnimation::present(carousel, details);
    // Runs the presentation to its end before dismissing, so the flight back starts from the
    // details frame.
    UiTest::settle();

    details->dismiss(true);
    QWidget* window = m_stage->window();
    QWidget* toPicture = snapshotNamed(window, "cardSnapshot_to");
    QVERIFY(toPicture);
    QCOMPARE(toPicture->geometry(), detailsCard);
    UiTest::advance(CardAnimation::transitionDuration / 2);
    QVERIFY(details);
    const qreal fading = ui::alpha(details);
    QVERIFY2(fading < 1 && fading > 0, qPrintable(QString::number(fading)));
    // On the way back, the picture moves down from detailsCard's top toward the carousel's card.
    QVERIFY(toPicture->geometry().top() > detailsCard.top());

    UiTest::advance(CardAnimation::transitionDuration);
    flushDeletes();
    QVERIFY(!details);
    QVERIFY(!snapshotNamed(window, "cardSnapshot_to"));
    QVERIFY(!snapshotNamed(window, "cardSnapshot_from"));
    QCOMPARE(ui::alpha(carousel->card()), 1.0);
    QCOMPARE(m_stage->top(), carousel);
    // The carousel no longer holds a presented screen once the flight back ends.
    QVERIFY(!carousel->presentedScreen());
}

void TestCardTransition::withoutACardTheScreensFade_data()
{
    QTest::addColumn<bool>("presenterHasCard");
    QTest::addColumn<bool>("presentedHasCard");
    QTest::addColumn<QRect>("presentedCard");

    // Three ways to have nothing to fly: the presenter hides its card, the presented screen hides
    // its card, or the card has zero size. In each case there must be no from-snapshot, only a
    // fade.
    QTest::newRow("no card on the screen left") << false << true << detailsCard;
    QTest::newRow("no card on the screen shown") << true << false << detailsCard;
    QTest::newRow("a card of no size") << true << true << QRect(20, 60, 0, 0);
}

void TestCardTransition::withoutACardTheScreensFade()
{
    QFETCH(bool, presenterHasCard);
    QFETCH(bool, presentedHasCard);
    QFETCH(QRect, presentedCard);

    auto* carousel = new CardScreen(Card(Cards::Classic::blue), carouselCard, presenterHasCard);
    m_stage->push(carousel);
    QPointer<CardScreen> details =
        new CardScreen(Card(Cards::Classic::blue), presentedCard, presentedHasCard);
    int completions = 0;
    CardAnimation::present(carousel, details, [&] { ++completions; });
    QVERIFY(!snapshotNamed(m_stage->window(), "cardSnapshot_from"));
    UiTest::advance(CardAnimation::transitionDuration / 2);
    QVERIFY(ui::alpha(details) > 0 && ui::alpha(details) < 1);
    UiTest::advance(CardAnimation::transitionDuration);
    QCOMPARE(completions, 1);
    QCOMPARE(ui::alpha(details), 1.0);
    QCOMPARE(m_stage->top(), details);

    // And it closes again the same way.
    details->dismiss(true);
    UiTest::advance(CardAnimation::transitionDuration / 2);
    QVERIFY(details && ui::alpha(details) < 1);
    UiTest::advance(CardAnimation::transitionDuration);
    flushDeletes();
    QVERIFY(!details);
    QCOMPARE(m_stage->top(), carousel);
}

void TestCardTransition::aNavigationStackShowsItsTopScreensCard()
{
    CardScreen* carousel = pushCarousel();
    auto* inner = new CardScreen(Card(Cards::Black::deepBlue), detailsCard);
    auto* stack = new NavigationController(inner);
    // For a NavigationController, cardView resolves to the card of the stack's top screen.
    QCOMPARE(CardAnimation::cardView(stack), inner->card());
    CardAnimation::present(carousel, stack);
    QWidget* toPicture = snapshotNamed(m_stage->window(), "cardSnapshot_to");
    QVERIFY(toPicture);
    // The extra 0.05 s leaves a margin past the flight's end before the snapshot must be gone.
    UiTest::advance(CardAnimation::transitionDuration + 0.05);
    QVERIFY(!snapshotNamed(m_stage->window(), "cardSnapshot_to"));
    QCOMPARE(m_stage->top(), inner);
    // A null screen gives no card view.
    QCOMPARE(CardAnimation::cardView(nullptr), nullptr);
}

void TestCardTransition::tapsWaitUntilTheScreensHaveChanged()
{
    CardScreen* carousel = pushCarousel();
    auto* open = UiTest::child<QPushButton>(carousel, "button_open");
    QVERIFY(open);
    QSignalSpy opened(open, &QPushButton::clicked);
    auto* details = new CardScreen(Card(Cards::Gold::rose), detailsCard);
    CardAnimation::present(carousel, details);
    // Only 0.02 s into the flight.
    UiTest::advance(0.02);
    // The new screen is still almost transparent; the tap must not reach
    // the screen beneath it.
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(open));
    QCOMPARE(opened.count(), 0);
    UiTest::settle();
    flushDeletes();
    // After settling, the shield is gone. The second tap is still blocked, now because the details
    // screen covers the button.
    QVERIFY(!m_stage->window()->findChild<QWidget*>(QStringLiteral("cardTransitionShield")));
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(open));
    QCOMPARE(opened.count(), 0); // the new screen lies over it now
}

void TestCardTransition::dismissedHalfWay_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("at once") << false;
    QTest::newRow("flying back") << true;
}

void TestCardTransition::dismissedHalfWay()
{
    QFETCH(bool, animated);

    CardScreen* carousel = pushCarousel();
    QPointer<CardScreen> details = new CardScreen(Card(Cards::Gold::rose), detailsCard);
    int completions = 0;
    CardAnimation::present(carousel, details, [&] { ++completions; });
    UiTest::advance(CardAnimation::transitionDuration / 2);
    // Taken away before it has arrived: the carousel is left as it was.
    carousel->dismiss(animated);
    UiTest::settle();
    flushDeletes();
    QVERIFY(!details);
    QCOMPARE(completions, 1);
    QVERIFY(!snapshotNamed(m_stage->window(), "cardSnapshot_from"));
    QVERIFY(!snapshotNamed(m_stage->window(), "cardSnapshot_to"));
    QVERIFY(!snapshotNamed(m_stage->window(), "cardTransitionShield"));
    QCOMPARE(ui::alpha(carousel->card()), 1.0);
    QCOMPARE(m_stage->top(), carousel);
    // And it opens again.
    auto* again = new CardScreen(Card(Cards::Gold::rose), detailsCard);
    CardAnimation::present(carousel, again);
    UiTest::settle();
    QCOMPARE(m_stage->top(), again);
    QCOMPARE(ui::alpha(again), 1.0);
}

void TestCardTransition::aStuckTransitionIsCompletedForIt()
{
    CardScreen* carousel = pushCarousel();
    auto* details = new CardScreen(Card(Cards::Gold::rose), detailsCard);
    auto stuck = std::make_shared<StuckTransition>();
    // With the Custom style and setTransition, present runs StuckTransition, whose started count
    // is 1 straight after the call.
    details->modalPresentationStyle = Screen::PresentationStyle::Custom;
    details->setTransition(stuck);
    int completions = 0;
    carousel->present(details, true, [&] { ++completions; });
    QCOMPARE(stuck->started, 1);
    UiTest::advance(stuck->duration());
    QCOMPARE(completions, 0);
    // The warning must be declared before the advance that triggers it. Otherwise the warning
    // would go unmatched.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not finish")));
    // After the grace period plus a 0.05 s margin, the presentation is completed for the
    // transition and didAppear runs once.
    UiTest::advance(ScreenTransition::graceSeconds + 0.05);
    QCOMPARE(completions, 1);
    QCOMPARE(details->hooks, QStringList{QStringLiteral("didAppear")});
}

void TestCardTransition::halfWayScreenshot()
{
    CardScreen* carousel = pushCarousel();
    auto* details = new CardScreen(Card(Cards::Platinum::light), detailsCard);
    CardAnimation::present(carousel, details);
    UiTest::advance(CardAnimation::transitionDuration / 2);
    QWidget* toPicture = snapshotNamed(m_stage->window(), "cardSnapshot_to");
    QVERIFY(toPicture);
    const QImage shot(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("bank-card-transition")));
    QCOMPARE(shot.size(), m_stage->window()->size());
    // Low on the travelling card's right: a mix of the two cards' faces
    // (rose on the card left, light blue-grey on the one shown), neither
    // the window's background nor either card's own colour alone.
    const QPoint at = toPicture->geometry().bottomRight() - QPoint(30, 30);
    const QColor seen = shot.pixelColor(at);
    // The rose card's own picture, sampled at the same inset from its bottom right corner, so both
    // colours come from the same spot on a card face.
    const QColor rose = carousel->card()->picture().toImage().pixelColor(carouselCard.width() - 30,
                                                                         carouselCard.height() - 30);
    // The seen red must be at least 11 below the rose's red, and above 0x90.
    QVERIFY2(seen.red() < rose.red() - 10, qPrintable(seen.name() + QLatin1Char(' ') + rose.name()));
    QVERIFY2(seen.red() > 0x90, qPrintable(seen.name()));
    // Lets the flight finish before cleanup closes the stage.
    UiTest::settle();
}

QTEST_MAIN(TestCardTransition)
#include "tst_cardtransition.moc"
