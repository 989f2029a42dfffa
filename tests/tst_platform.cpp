/*
 * Exercises the platform layer with real widgets: the Animator under a manual clock,
 * NavigationController pushes, pops and modal presentation with their appearance callbacks, and
 * View drawing of borders, gradients, shadows and reused layers. It also covers tap and gesture
 * routing, alerts, the table, the analytics log, picture lookup, and the on-disk RasterCache with
 * its content keys. initTestCase switches UiTest to a manual clock once, so animation time is
 * moved by UiTest::advance and settle rather than by waiting. Each test gets a freshly shown
 * Window from init(). cleanup() destroys it and flushes deferred deletes, so screens released with
 * deleteLater are gone before the next test.
 */
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/RasterCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "widgets/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResource>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Registers the enum with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Images::ContentMode)

namespace {

// A screen that writes down its lifecycle.
class Probe : public Screen {
public:
    // Keeps a pointer to a log it does not own; that log must outlive the probe, because the
    // destructor still writes to it.
    explicit Probe(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}
    // Logging deletion lets tests see when a popped screen is actually destroyed, which only
    // happens after deferred deletes are flushed.
    ~Probe() override { m_log->append(m_name + QStringLiteral(":deleted")); }

protected:
    // Each lifecycle callback appends "name:event", so tests can compare the exact order of calls
    // across screens.
    void viewDidLoad() override { m_log->append(m_name + QStringLiteral(":load")); }
    void viewWillAppear(bool) override { m_log->append(m_name + QStringLiteral(":willAppear")); }
    void viewDidAppear(bool) override { m_log->append(m_name + QStringLiteral(":didAppear")); }
    void viewWillDisappear(bool) override { m_log->append(m_name + QStringLiteral(":willDisappear")); }
    void viewDidDisappear(bool) override { m_log->append(m_name + QStringLiteral(":didDisappear")); }

private:
    QString m_name;
    QStringList* m_log;
};

// A screen filled with one colour, so a grab shows which screen is on top.
Screen* paintedScreen(const QColor& colour)
{
    // Returned without a parent; ownership passes to the navigation controller the caller hands it
    // to.
    auto* screen = new Screen;
    // Filling with the Window palette colour makes a grab of the window show which screen is drawn
    // on top.
    screen->setAutoFillBackground(true);
    QPalette p = screen->palette();
    p.setColor(QPalette::Window, colour);
    screen->setPalette(p);
    return screen;
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void completionRunsOnce_data();
    void completionRunsOnce();
    void ownerGoneDropsCompletion();
    void delaysFireInTimeOrder();
    void pushPopLifecycleAndDeletion();
    void popToDeletesTheScreensAbove();
    void changeDuringASlideEndsOnTheTopScreen_data();
    void changeDuringASlideEndsOnTheTopScreen();
    void tapsWaitForTheSlideToEnd();
    void borderFadeStartsFromTheShownColour_data();
    void borderFadeStartsFromTheShownColour();
    void gradientFillsTheCurrentBounds_data();
    void gradientFillsTheCurrentBounds();
    void fontFacesAreTakenFromWhereTheyLie_data();
    void fontFacesAreTakenFromWhereTheyLie();
    void layerMemoryIsReusedClean_data();
    void layerMemoryIsReusedClean();
    void imageViewShowsThePictureAsDrawn_data();
    void imageViewShowsThePictureAsDrawn();
    void sketchShadowIsPainted_data();
    void sketchShadowIsPainted();
    void presentAndDismissFromInsideAStack();
    void overlayPassesTapsOutsideItsPanel();
    void invisibleViewsLetTapsThrough_data();
    void invisibleViewsLetTapsThrough();
    void alertLandsOnTopMostScreen();
    void alertWithoutActionsHasOk();
    void alertWrapsALongPath();
    void swipeAndPanAreRecognisedOverChildren();
    void tableSelectsOnTapNotOnDrag();
    void eventsAreWrittenAsJsonLines();
    void unsafeImageNamesGiveNothing_data();
    void unsafeImageNamesGiveNothing();
    void pictureIconDrawsThePicture_data();
    void pictureIconDrawsThePicture();
    void largePicturesAreKeptBetweenLaunches_data();
    void largePicturesAreKeptBetweenLaunches();
    void compiledInPicturesAreKeyedWhenBuilt();
    void compiledInPicturesAreKeyedByContent_data();
    void compiledInPicturesAreKeyedByContent();
    void keptPicturesKeepTheirTransparency_data();
    void keptPicturesKeepTheirTransparency();
    void drawnPicturesAreKept_data();
    void drawnPicturesAreKept();

private:
    // The temporary data folder lives for the whole run.
    std::unique_ptr<TempDataDir> m_data;
    // Remade in init() and destroyed in cleanup(), so each test starts with an empty window.
    std::unique_ptr<Window> m_window;
    // A member rather than a local, so that it still exists when cleanup() deletes the Probe
    // screens that write to it.
    QStringList m_log;
};

void TestPlatform::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    // From here on, animations and delays advance only when a test moves the clock.
    UiTest::useManualClock();
}

void TestPlatform::init()
{
    m_window = std::make_unique<Window>();
    m_window->show();
    // Waiting until the window is exposed makes grabs and synthetic taps work on a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPlatform::cleanup()
{
    // The window goes first, so its screens are handed to deleteLater before the flush below.
    m_window.reset();
    // Destroys everything queued with deleteLater, so no screen or Probe from this test survives
    // into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Runs out any animation still pending, so the next test starts with nothing in flight.
    UiTest::settle();
}

void TestPlatform::completionRunsOnce_data()
{
    QTest::addColumn<bool>("supersede");
    QTest::addColumn<bool>("expectedFinished");
    QTest::newRow("runs to its end") << false << true;
    QTest::newRow("superseded") << true << false;
}

void TestPlatform::completionRunsOnce()
{
    QFETCH(bool, supersede);
    QFETCH(bool, expectedFinished);
    // A stack object as animation owner: the animation is tied to its lifetime.
    QObject owner;
    QList<bool> calls;
    double last = -1;
    // The progress callback records the last value it received, and the completion records each
    // call with its finished flag.
    Animator::shared().animate(&owner, QStringLiteral("alpha"), 0.3, [&](double t) { last = t; },
                               [&](bool finished) { calls.append(finished); });
    // Only 0.1 of the 0.3 seconds has passed, so the animation is still running.
    UiTest::advance(0.1);
    // A second animation under the same owner and key replaces the first, which must then complete
    // once with false.
    if (supersede)
        Animator::shared().animate(&owner, QStringLiteral("alpha"), 0.3, {}, {});
    // Well past the 0.3 seconds, so any completion still due has run by now.
    UiTest::advance(1.0);
    // Exactly one call in both cases: true when the animation ran out, false when it was replaced.
    QCOMPARE(calls, QList<bool>{expectedFinished});
    // A finished animation ends exactly at progress 1.0.
    if (!supersede)
        QCOMPARE(last, 1.0);
}

void TestPlatform::ownerGoneDropsCompletion()
{
    bool called = false;
    {
        QObject owner;
        // An animation and a delayed call, both owned by an object that is destroyed before the
        // clock moves.
        Animator::shared().animate(&owner, {}, 0.5, {}, [&](bool) { called = true; });
        Animator::shared().after(&owner, 0.2, [&] { called = true; });
    }
    // Neither callback may run once its owner is gone.
    UiTest::advance(1.0);
    QVERIFY(!called);
}

void TestPlatform::delaysFireInTimeOrder()
{
    QStringList order;
    // Registered in reverse order of their delays, to show that firing follows time and not
    // registration.
    Animator::shared().after(nullptr, 1.5, [&] { order << QStringLiteral("1.5"); });
    Animator::shared().after(nullptr, 0.7, [&] { order << QStringLiteral("0.7"); });
    Animator::shared().after(nullptr, 0, [&] { order << QStringLiteral("0"); });
    // At 0.69 seconds only the zero delay has fired; 0.7 is still 0.01 away.
    UiTest::advance(0.69);
    QCOMPARE(order, QStringList{QStringLiteral("0")});
    // By 2.69 seconds both remaining calls have fired, in order of their delays.
    UiTest::advance(2);
    QCOMPARE(order, (QStringList{QStringLiteral("0"), QStringLiteral("0.7"), QStringLiteral("1.5")}));
}

void TestPlatform::pushPopLifecycleAndDeletion()
{
    // A reference to the member log, which outlives the screens.
    QStringList& log = m_log; // outlives the screens, which log their deletion
    log.clear();
    auto* nav = new NavigationController(new Probe(QStringLiteral("a"), &log));
    m_window->setRootScreen(nav);
    // Becoming the root of a shown window loads the screen and runs both appearance callbacks at
    // once.
    QCOMPARE(log, (QStringList{QStringLiteral("a:load"), QStringLiteral("a:willAppear"), QStringLiteral("a:didAppear")}));
    log.clear();

    // An animated push runs the will-callbacks and loads the new screen straight away; the
    // did-callbacks wait for the slide to end.
    nav->push(new Probe(QStringLiteral("b"), &log), true);
    QCOMPARE(log, (QStringList{QStringLiteral("a:willDisappear"), QStringLiteral("b:load"), QStringLiteral("b:willAppear")}));
    // Runs the slide to its end.
    UiTest::settle();
    // Skips the three entries logged synchronously by the push and checks only the two
    // did-callbacks.
    QCOMPARE(log.mid(3), (QStringList{QStringLiteral("a:didDisappear"), QStringLiteral("b:didAppear")}));
    // Once the slide ends, the new top screen fills the whole window.
    QCOMPARE(nav->top()->geometry(), m_window->rect());
    log.clear();

    // The stack shrinks at once, even though the slide back is still animating.
    nav->pop(true);
    QCOMPARE(nav->screens().size(), 1);
    UiTest::settle();
    // The popped screen is released with deleteLater, so its deletion shows only after this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The full order: both will-callbacks, both did-callbacks once the slide ends, then the
    // deletion of the popped screen.
    QCOMPARE(log, (QStringList{QStringLiteral("b:willDisappear"), QStringLiteral("a:willAppear"),
                               QStringLiteral("b:didDisappear"), QStringLiteral("a:didAppear"),
                               QStringLiteral("b:deleted")}));
    // Popping with only the root left does nothing.
    nav->pop(true); // the root stays
    QCOMPARE(nav->screens().size(), 1);
}

void TestPlatform::popToDeletesTheScreensAbove()
{
    QStringList& log = m_log; // outlives the screens, which log their deletion
    log.clear();
    auto* root = new Probe(QStringLiteral("a"), &log);
    auto* nav = new NavigationController(root);
    m_window->setRootScreen(nav);
    // Pushes without animation, so c ends on top at once and b is never shown.
    nav->push(new Probe(QStringLiteral("b"), &log), false);
    nav->push(new Probe(QStringLiteral("c"), &log), false);
    log.clear();
    // Pops straight down to the root, removing b and c.
    nav->popTo(root, false);
    // Flushes the deferred deletes, so both removed screens log their deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log.contains(QStringLiteral("b:deleted")));
    QVERIFY(log.contains(QStringLiteral("c:deleted")));
    // b was not on screen, so it gets no disappearance callback.
    QVERIFY(!log.contains(QStringLiteral("b:willDisappear")));
    QCOMPARE(nav->top(), root);
}

void TestPlatform::changeDuringASlideEndsOnTheTopScreen_data()
{
    // Each step is "push" (a new screen of the next colour), "pop" or
    // "root"; the clock moves `gap` seconds between the steps.
    QTest::addColumn<QStringList>("steps");
    // Seconds the clock moves after each step.
    QTest::addColumn<double>("gap");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("topIndex"); // index of the top screen's colour
    // The second push starts 0.1 seconds into the first push's slide; both end up on the stack,
    // with blue on top.
    QTest::newRow("push during a push") << QStringList{"push", "push"} << 0.1 << 3 << 2;
    QTest::newRow("push twice at once") << QStringList{"push", "push"} << 0.0 << 3 << 2;
    QTest::newRow("pop during a push") << QStringList{"push", "pop"} << 0.05 << 1 << 0;
    // A pop just 1 ms after a push starts must still return to the root, with nothing left
    // half-drawn.
    QTest::newRow("pop 1 ms into a push") << QStringList{"push", "pop"} << 0.001 << 1 << 0;
    // Push green, pop it, then push blue while the pop is sliding: the stack ends as root and
    // blue, because the counter gives the third colour.
    QTest::newRow("push during a pop") << QStringList{"push", "pop", "push"} << 0.1 << 2 << 2;
    // popToRoot while pushes are still sliding leaves only the root.
    QTest::newRow("back to the root during pushes") << QStringList{"push", "push", "root"} << 0.1 << 1 << 0;
}

void TestPlatform::changeDuringASlideEndsOnTheTopScreen()
{
    QFETCH(QStringList, steps);
    QFETCH(double, gap);
    QFETCH(int, depth);
    QFETCH(int, topIndex);
    // Red for the root and green, then blue for the first and second push; a step list may
    // therefore push at most twice.
    const QList<QColor> colours{QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)};
    // The root takes colour 0; each push takes the next colour through the pre-incremented
    // counter.
    auto* nav = new NavigationController(paintedScreen(colours[0]));
    m_window->setRootScreen(nav);
    int pushed = 0;
    for (const QString& step : steps) {
        if (step == QLatin1String("push"))
            nav->push(paintedScreen(colours[++pushed]), true);
        else if (step == QLatin1String("pop"))
            nav->pop(true);
        else
            nav->popToRoot(true);
        // Moving the clock between steps lets each change start while the previous slide is
        // partway.
        UiTest::advance(gap);
    }
    // Ends every slide still running.
    UiTest::settle();
    // Deletes the popped screens before the stack is inspected.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<Screen*> screens = nav->screens();
    QCOMPARE(screens.size(), depth);
    // The top screen is identified by its fill colour.
    QCOMPARE(nav->top()->palette().color(QPalette::Window), colours[topIndex]);
    // Every screen in the stack fills the controller, and only the top one is visible.
    for (Screen* screen : screens) {
        QCOMPARE(screen->geometry(), nav->rect());
        QCOMPARE(screen->isVisible(), screen == nav->top());
    }
    // What the player sees is the top screen, not the black window.
    const QImage shown = m_window->grab().toImage();
    // The centre pixel and one near the bottom-left corner must both show the top screen's colour,
    // not a gap left by an unfinished slide.
    QCOMPARE(shown.pixelColor(shown.rect().center()), colours[topIndex]);
    QCOMPARE(shown.pixelColor(2, shown.height() - 3), colours[topIndex]);
}

void TestPlatform::tapsWaitForTheSlideToEnd()
{
    auto* nav = new NavigationController(paintedScreen(Qt::darkGray));
    m_window->setRootScreen(nav);
    Screen* next = paintedScreen(Qt::gray);
    // Parented to the pushed screen, so it moves in with that screen's slide.
    auto* button = new QPushButton(QStringLiteral("Go"), next);
    // A large button, so a tap at its centre lands on it wherever the slide is.
    button->setGeometry(0, 0, 300, 300);
    QSignalSpy clicks(button, &QPushButton::clicked);
    nav->push(next, true);
    // 60% of the transition has run, so the slide is still under way.
    UiTest::advance(NavigationController::transitionSeconds * 0.6);
    QVERIFY(nav->isTransitioning());
    // The button is already in the window, under the tap.
    QVERIFY(m_window->rect().contains(UiTest::centreOf(button)));
    UiTest::tapAt(m_window.get(), UiTest::centreOf(button));
    // The tap during the slide is not delivered.
    QCOMPARE(clicks.count(), 0);
    UiTest::settle();
    QVERIFY(!nav->isTransitioning());
    // After the slide ends, the same tap clicks once.
    UiTest::tapAt(m_window.get(), UiTest::centreOf(button));
    QCOMPARE(clicks.count(), 1);
}

void TestPlatform::borderFadeStartsFromTheShownColour_data()
{
    QTest::addColumn<double>("into"); // seconds into the first fade when the second starts
    QTest::newRow("in the same frame") << 0.0;
    QTest::newRow("a quarter in") << 0.25;
    QTest::newRow("half-way") << 0.5;
    QTest::newRow("nearly done") << 0.9;
}

void TestPlatform::borderFadeStartsFromTheShownColour()
{
    QFETCH(double, into);
    auto* view = new View(m_window.get());
    view->setGeometry(10, 10, 100, 100);
    // A 6-point border, so the sampled point 2 points in from the left edge lies inside it.
    view->setBorder(6, QColor(255, 0, 0));
    view->show();
    // The colour drawn half-way down the left edge.
    auto drawn = [view] { return view->grab().toImage().pixelColor(2, 50); };
    // Allows a difference of 2 per channel for rounding in drawing.
    auto close = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    // Allows 1 beyond either end of the range, for rounding.
    auto between = [](int value, int a, int b) {
        return value >= std::min(a, b) - 1 && value <= std::max(a, b) + 1;
    };

    // The first fade, red to blue over one second.
    view->animateBorderColor(QColor(0, 0, 255), 1.0);
    UiTest::advance(into);
    // The colour actually drawn at the moment the second fade starts.
    const QColor shown = drawn();
    // The border colour the view reports matches what it draws mid-fade.
    QVERIFY2(close(view->borderColor(), shown), qPrintable(view->borderColor().name() + shown.name()));

    const QColor target(0, 255, 0);
    // The second fade starts from the colour currently shown, not from red or from blue.
    view->animateBorderColor(target, 1.0);
    // Nothing jumps when the second fade starts...
    QVERIFY2(close(drawn(), shown), qPrintable(drawn().name() + QLatin1Char(' ') + shown.name()));
    // Half-way through the second fade.
    UiTest::advance(0.5);
    // ...and half-way it is half-way from what was shown to the new colour.
    const QColor midway = drawn();
    QVERIFY2(close(view->borderColor(), midway), qPrintable(view->borderColor().name() + midway.name()));
    // Integer midpoint of shown and target. For example, if shown were (128, 0, 127), then
    // expected is (64, 127, 63).
    const QColor expected((shown.red() + target.red()) / 2, (shown.green() + target.green()) / 2,
                          (shown.blue() + target.blue()) / 2);
    QVERIFY2(close(midway, expected), qPrintable(midway.name() + QLatin1Char(' ') + expected.name()));
    // Each channel also lies between its start and end value.
    QVERIFY(between(midway.red(), shown.red(), target.red()));
    QVERIFY(between(midway.green(), shown.green(), target.green()));
    QVERIFY(between(midway.blue(), shown.blue(), target.blue()));
    // Past the end of the fade, the target is drawn exactly.
    UiTest::advance(0.6);
    QCOMPARE(drawn(), target);

    // A colour set outright is not undone by a fade still under way.
    view->animateBorderColor(QColor(0, 0, 255), 1.0);
    // Stops partway through a new fade.
    UiTest::advance(0.3);
    // Setting a colour directly must cancel the fade in progress.
    view->setBorderColor(QColor(255, 255, 0));
    // If the fade were still running, it would have replaced yellow with blue by now.
    UiTest::advance(1.0);
    QCOMPARE(drawn(), QColor(255, 255, 0));
}

void TestPlatform::gradientFillsTheCurrentBounds_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("then");
    QTest::newRow("taller") << QSize(100, 100) << QSize(100, 300);
    QTest::newRow("shorter and narrower") << QSize(200, 300) << QSize(60, 80);
}

void TestPlatform::gradientFillsTheCurrentBounds()
{
    QFETCH(QSize, first);
    QFETCH(QSize, then);
    auto* view = new View(m_window.get());
    view->resize(first);
    // A white background under the translucent stops, so the gradient blended over it can be
    // measured.
    view->setBackgroundColor(Qt::white);
    // Half-transparent red and blue, so drawing the gradient twice would show as a stronger
    // colour.
    const QList<QColor> colours = {QColor(255, 0, 0, 128), QColor(0, 0, 255, 128)};
    // Screens set it again at every layout pass: it stays one gradient.
    view->setGradient(colours, QPointF(0, 0), QPointF(0, 1));
    view->show();
    // Resized after being shown, before the gradient is set again.
    view->resize(then);
    // The gradient is set again after the resize, as a layout pass would; it must replace the old
    // one, not add to it.
    view->setGradient(colours, QPointF(0, 0), QPointF(0, 1));
    const QImage image = view->grab().toImage();
    // The grab has the new size, so the gradient must cover the new bounds.
    QCOMPARE(image.size(), then);
    // Allows 6 per channel for blending and rounding.
    auto close = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
               std::abs(a.blue() - b.blue()) <= 6;
    };
    // Half red over white at the top, half blue at the bottom: one layer
    // of each, not two.
    const int x = then.width() / 2;
    // Sampled on the vertical middle line, at the first and last row.
    const QColor top = image.pixelColor(x, 0);
    const QColor bottom = image.pixelColor(x, then.height() - 1);
    // Half red over white gives about (255, 127, 127); a doubled layer would give about (255, 63,
    // 63).
    QVERIFY2(close(top, QColor(255, 127, 127)), qPrintable(top.name()));
    QVERIFY2(close(bottom, QColor(127, 127, 255)), qPrintable(bottom.name()));
    // Half-way down, the stops mix to half purple over white, about (191, 127, 191).
    const QColor middle = image.pixelColor(x, then.height() / 2);
    QVERIFY2(close(middle, QColor(191, 127, 191)), qPrintable(middle.name()));
}

void TestPlatform::fontFacesAreTakenFromWhereTheyLie_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("isFont");
    QTest::newRow("bundled, kept uncompressed") << "bundled" << true;
    QTest::newRow("a copy on disk") << "copy" << true;
    QTest::newRow("cut short") << "cut" << false;
    QTest::newRow("not a font") << "text" << false;
    QTest::newRow("missing") << "missing" << false;
    // A path on disk is not a resource even when a resource has that name.
    QTest::newRow("a resource's name as a path on disk") << "resource name on disk" << false;
}

void TestPlatform::fontFacesAreTakenFromWhereTheyLie()
{
    QFETCH(QString, source);
    QFETCH(bool, isFont);
    // A face compiled into the resources, which every case starts from.
    const QString bundled = QStringLiteral(":/fonts/Manrope-Bold.ttf");
    QFile face(bundled);
    QVERIFY(face.open(QIODevice::ReadOnly));
    const QByteArray bytes = face.readAll();
    // A sanity check that a real font file was read, not an empty one.
    QVERIFY(bytes.size() > 10000);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Writes the bytes to one file in the temporary folder and returns its path, or an empty
    // string if writing failed.
    const auto written = [&dir](const QByteArray& contents) {
        QFile file(dir.filePath(QStringLiteral("face.ttf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return QString();
        return file.fileName();
    };
    QString path;
    if (source == QLatin1String("bundled")) {
        // Stored as it is, so that it is registered without being inflated.
        QCOMPARE(QResource(bundled).compressionAlgorithm(), QResource::NoCompression);
        path = bundled;
    } else if (source == QLatin1String("copy")) {
        path = written(bytes);
    } else if (source == QLatin1String("cut")) {
        // Only the first 2000 bytes, so the face is truncated.
        path = written(bytes.left(2000));
    } else if (source == QLatin1String("text")) {
        path = written(QByteArrayLiteral("not a font at all\n"));
    } else if (source == QLatin1String("resource name on disk")) {
        // Dropping the leading ':' turns the resource name into a plain path on disk.
        path = bundled.mid(1);
        // Confirms that no such file exists, so success could only come from wrongly reading the
        // resource.
        QVERIFY(!QFile::exists(path));
    } else {
        // A path in the existing folder with no file behind it.
        path = dir.filePath(QStringLiteral("nowhere.ttf"));
    }
    // Catches a failed write, which would otherwise look like a correctly rejected face.
    QVERIFY(!path.isEmpty());

    // A negative id means the face was not registered.
    const int id = Fonts::addFace(path);
    QCOMPARE(id >= 0, isFont);
    if (id < 0)
        return;
    // A registered face must give the expected family.
    QVERIFY(QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Manrope")));
    // Unregisters it again, so the next row starts with the same font database.
    QVERIFY(QFontDatabase::removeApplicationFont(id));
}

void TestPlatform::layerMemoryIsReusedClean_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("a button") << QSize(40, 40);
    // The window's default size, for a layer as large as a screen.
    QTest::newRow("a whole screen") << Window::defaultSize;
}

void TestPlatform::layerMemoryIsReusedClean()
{
    // A view goes and another of its size is drawn: the new one's picture
    // reuses the old one's memory, and none of the old drawing shows.
    QFETCH(QSize, size);
    // A white host, so leftover drawing from the deleted view would show against it.
    auto* host = new QWidget(m_window.get());
    host->setGeometry(QRect(QPoint(), size));
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, Qt::white);
    host->setPalette(palette);
    auto* filled = new View(host);
    filled->setGeometry(host->rect());
    // Filled red with rounded corners, so the view is drawn as a layer of its size.
    filled->setBackgroundColor(Qt::red);
    filled->setCornerRadius(4);
    host->show();
    // Confirms that the red layer was drawn before it is deleted.
    QCOMPARE(host->grab().toImage().pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::red));
    // Deleted directly, so its layer memory is free for the next view of the same size.
    delete filled;

    auto* framed = new View(host);
    framed->setGeometry(host->rect());
    // Only a border, so its inside must show the white host.
    framed->setBorder(2, Qt::blue);
    framed->setCornerRadius(4);
    framed->show();
    const QImage image = host->grab().toImage();
    QCOMPARE(image.size(), size);
    // The centre is white: none of the red from the earlier layer shows through.
    QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::white));
    // One point in, inside the 2-point border.
    QCOMPARE(image.pixelColor(1, size.height() / 2), QColor(Qt::blue));
}

void TestPlatform::imageViewShowsThePictureAsDrawn_data()
{
    using Mode = Images::ContentMode;
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Images::ContentMode>("mode");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<bool>("tinted");
    // Covering the view exactly (the picture is its own layer), then drawn
    // into one.
    QTest::newRow("stretched over it") << "images_icon_money" << QSize(40, 40) << Mode::ScaleToFill << 0.0 << false;
    QTest::newRow("stretched, tinted") << "images_icon_money" << QSize(40, 40) << Mode::ScaleToFill << 0.0 << true;
    QTest::newRow("filling, same shape") << "images_loading_background" << QSize(195, 422) << Mode::AspectFill
                                         << 0.0 << false;
    QTest::newRow("fitting, same shape") << "images_loading_background" << QSize(195, 422) << Mode::AspectFit
                                         << 0.0 << false;
    QTest::newRow("filling, cut") << "images_loading_background" << QSize(200, 300) << Mode::AspectFill << 0.0
                                  << false;
    QTest::newRow("fitting, margins") << "images_icon_money" << QSize(60, 40) << Mode::AspectFit << 0.0 << false;
    QTest::newRow("centred") << "images_icon_money" << QSize(35, 42) << Mode::Center << 0.0 << false;
    QTest::newRow("rounded") << "images_icon_money" << QSize(40, 40) << Mode::ScaleToFill << 8.0 << false;
}

void TestPlatform::imageViewShowsThePictureAsDrawn()
{
    // Whichever way the view keeps its picture, it shows what drawing the
    // picture straight onto the screen shows.
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QFETCH(Images::ContentMode, mode);
    QFETCH(qreal, radius);
    QFETCH(bool, tinted);
    // The tint applies only in the tinted row; elsewhere it is unset.
    const std::optional<QColor> tint = tinted ? std::optional<QColor>(QColor(Qt::darkGreen)) : std::nullopt;
    auto* host = new QWidget(m_window.get());
    // Offset from the window's corner, so the view is not drawn at the origin.
    host->setGeometry(QRect(QPoint(7, 9), size));
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, Qt::white);
    host->setPalette(palette);
    // The view keeps its picture in one of several ways depending on the mode, size and rounding.
    auto* view = new ImageView(picture, mode, host);
    view->setGeometry(host->rect());
    view->setTint(tint);
    view->setCornerRadius(radius);
    host->show();
    // Converted to one pixel format, so the pixels can be compared directly.
    const QImage shown = host->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Twice: the second paint copies what the first one kept.
    const QImage again = host->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // The reference: the same picture painted straight onto white with Images::paint, clipped to
    // the same rounded rectangle when there is a radius.
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        if (radius > 0) {
            QPainterPath outline;
            outline.addRoundedRect(QRectF(QPointF(), QSizeF(size)), radius, radius);
            p.setClipPath(outline);
        }
        // Same rectangle, mode and tint as the view was given.
        Images::paint(&p, picture, QRectF(QPointF(), QSizeF(size)), mode, tint);
    }
    QCOMPARE(shown.size(), size);
    // A second paint must give identical pixels to the first.
    QCOMPARE(again, shown);
    // The largest difference on any colour channel over the whole picture.
    int worst = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Rounding where a layer's soft edge meets the background, nothing more.
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("off by %1").arg(worst)));
    // A plain white image, to check that the picture was drawn at all.
    QImage white(size, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    // Without this, an empty view would match an empty reference.
    QVERIFY(shown != white); // something drawn
}

void TestPlatform::sketchShadowIsPainted_data()
{
    QTest::addColumn<qreal>("spread");
    QTest::addColumn<QPoint>("shaded"); // parent coordinates
    QTest::addColumn<QPoint>("unshaded");
    // A 50 x 50 view at (50, 50), its shadow 20 points lower.
    QTest::newRow("no spread") << qreal(0) << QPoint(75, 115) << QPoint(45, 115);
    // A spread of 10 widens that to (40, 60) to (110, 130): (45, 115) is now inside it, and (75,
    // 135) is below it.
    QTest::newRow("spread 10") << qreal(10) << QPoint(45, 115) << QPoint(75, 135);
}

void TestPlatform::sketchShadowIsPainted()
{
    QFETCH(qreal, spread);
    QFETCH(QPoint, shaded);
    QFETCH(QPoint, unshaded);
    auto* host = new QWidget(m_window.get());
    host->setGeometry(0, 0, 200, 200);
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, Qt::white);
    host->setPalette(palette);
    auto* view = new View(host);
    view->setGeometry(50, 50, 50, 50);
    view->setBackgroundColor(Qt::blue);
    // Half-alpha black shadow, 20 points lower, with the spread from the row.
    ui::applySketchShadow(view, Qt::black, 0.5, 0, 20, 0, spread);
    host->show();
    const QImage image = host->grab().toImage();
    // Half-black over white is about 127 grey, and equal red and blue show no blue from the view
    // mixed in.
    const QColor inShadow = image.pixelColor(shaded);
    QVERIFY2(std::abs(inShadow.red() - 127) <= 6 && inShadow.red() == inShadow.blue(),
             qPrintable(inShadow.name()));
    // Outside the shadow the host stays pure white.
    QCOMPARE(image.pixelColor(unshaded), QColor(Qt::white));
    // The view is drawn above its own shadow.
    QCOMPARE(image.pixelColor(75, 75), QColor(Qt::blue)); // the view itself, over its shadow
}

void TestPlatform::presentAndDismissFromInsideAStack()
{
    QStringList& log = m_log; // outlives the screens, which log their deletion
    log.clear();
    auto* home = new Probe(QStringLiteral("home"), &log);
    m_window->setRootScreen(new NavigationController(home));
    auto* modalRoot = new Probe(QStringLiteral("map"), &log);
    auto* modal = new NavigationController(modalRoot);
    // The presented stack fades in instead of sliding.
    modal->modalTransitionStyle = Screen::TransitionStyle::CrossDissolve;
    // Presented from the root of the window's own stack.
    home->present(modal, true);
    UiTest::settle();
    // The top-most screen is the root inside the presented stack, not the stack's controller.
    QCOMPARE(m_window->topMostScreen(), modalRoot);
    QVERIFY(log.contains(QStringLiteral("home:didDisappear")));
    log.clear();

    // The screen inside the presented stack dismisses the whole stack.
    QPointer<NavigationController> watch(modal);
    // Dismissing from a screen inside the presented stack removes the whole stack.
    modalRoot->dismiss(true);
    UiTest::settle();
    // The dismissed stack is deleted with deleteLater, so only this flush clears the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The presented controller itself was destroyed, not only hidden.
    QVERIFY(!watch);
    QVERIFY(log.contains(QStringLiteral("home:didAppear")));
    QCOMPARE(m_window->topMostScreen(), home);
}

void TestPlatform::overlayPassesTapsOutsideItsPanel()
{
    auto* screen = new Screen;
    m_window->setRootScreen(screen);
    auto* behind = new QPushButton(QStringLiteral("behind"), screen);
    behind->setGeometry(0, 0, 390, 844);
    auto* overlay = new View(screen);
    overlay->setGeometry(0, 0, 390, 844);
    auto* panel = new View(overlay);
    panel->setBackgroundColor(Qt::darkBlue);
    panel->setGeometry(20, 500, 350, 300);
    auto* onPanel = new QPushButton(QStringLiteral("answer"), panel);
    onPanel->setGeometry(10, 10, 200, 40);
    // Lets taps on the overlay's own empty area reach what lies behind it.
    ui::passTouchesThrough(overlay);
    // Widgets added to a screen that is already shown stay hidden until shown.
    for (QWidget* w : screen->findChildren<QWidget*>())
        w->setVisible(true);
    QSignalSpy behindSpy(behind, &QPushButton::clicked);
    QSignalSpy panelSpy(onPanel, &QPushButton::clicked);

    // Outside the panel, the tap reaches the button behind.
    UiTest::tapAt(m_window.get(), QPoint(100, 100)); // outside the panel
    QCOMPARE(behindSpy.count(), 1);
    UiTest::tapAt(m_window.get(), UiTest::centreOf(onPanel));
    QCOMPARE(panelSpy.count(), 1);
    // On the panel's bare area the tap is taken by the panel and does not fall through.
    UiTest::tapAt(m_window.get(), QPoint(300, 700)); // the panel's bare area
    // The earlier tap is still the only one behind.
    QCOMPARE(behindSpy.count(), 1);
}

void TestPlatform::invisibleViewsLetTapsThrough_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("hidden") << "hidden";
    QTest::newRow("alpha 0") << "alpha";
    QTest::newRow("taps disabled") << "disabled";
    QTest::newRow("visible") << "visible";
}

void TestPlatform::invisibleViewsLetTapsThrough()
{
    QFETCH(QString, how);
    auto* screen = new Screen;
    m_window->setRootScreen(screen);
    auto* behind = new QPushButton(screen);
    behind->setGeometry(0, 0, 390, 844);
    // Created after the other button, so it lies on top of it.
    auto* cover = new QPushButton(screen);
    cover->setGeometry(0, 0, 390, 844);
    behind->show();
    cover->show();
    // Three ways to make the cover ignore taps, plus a visible control case.
    if (how == QLatin1String("hidden"))
        cover->hide();
    else if (how == QLatin1String("alpha"))
        ui::setAlpha(cover, 0);
    else if (how == QLatin1String("disabled"))
        ui::setUserInteractionEnabled(cover, false);
    QSignalSpy behindSpy(behind, &QPushButton::clicked);
    QSignalSpy coverSpy(cover, &QPushButton::clicked);
    UiTest::tapAt(m_window.get(), QPoint(50, 50));
    // Only a visible cover takes the tap; each other way lets it reach the button behind.
    QCOMPARE(behindSpy.count(), how == QLatin1String("visible") ? 0 : 1);
    QCOMPARE(coverSpy.count(), how == QLatin1String("visible") ? 1 : 0);
}

void TestPlatform::alertLandsOnTopMostScreen()
{
    auto* home = new Screen;
    m_window->setRootScreen(new NavigationController(home));
    auto* modal = new Screen;
    // Presented without animation, so the modal is at once the top-most screen.
    home->present(modal, false);
    QStringList chosen;
    // Shown with a title, no message, and two actions.
    Screen* alert = Alert::show(QStringLiteral("Start over?"), std::nullopt,
                                QList<AlertAction>{{QStringLiteral("Start over"), AlertAction::Style::Default,
                                                    [&] { chosen << QStringLiteral("start"); }},
                                                   {QStringLiteral("Cancel"), AlertAction::Style::Cancel, {}}});
    QVERIFY(alert);
    // The alert lands on the top-most screen, the modal, not on the window's root.
    QCOMPARE(alert->presentingScreen(), modal);
    UiTest::settle();
    // Buttons are found by object name, in the order the actions were given.
    const auto buttons = alert->findChildren<QAbstractButton*>(QStringLiteral("alert_button"));
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->text(), QStringLiteral("Start over"));
    QCOMPARE(buttons[1]->text(), QStringLiteral("Cancel"));
    // No message was given, so no message label is made.
    QVERIFY(!alert->findChild<QLabel*>(QStringLiteral("alert_message")));
    // Tapping the default action runs its handler.
    UiTest::tapAt(m_window.get(), UiTest::centreOf(buttons[0]));
    QCOMPARE(chosen, QStringList{QStringLiteral("start")});
    UiTest::settle();
    // After the alert closes, the modal is on top again.
    QCOMPARE(m_window->topMostScreen(), modal);
}

void TestPlatform::alertWithoutActionsHasOk()
{
    m_window->setRootScreen(new Screen);
    // Without actions, a single "Ok" button is added.
    Screen* alert = Alert::show(std::nullopt, QStringLiteral("Hire a developer first"));
    QVERIFY(alert);
    const auto buttons = alert->findChildren<QAbstractButton*>(QStringLiteral("alert_button"));
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons[0]->text(), QStringLiteral("Ok"));

    // With no root screen, there is nothing to show the alert on.
    m_window->setRootScreen(nullptr);
    // Alert::show then returns null instead of a screen.
    QVERIFY(!Alert::show(QStringLiteral("nobody to show it"), std::nullopt));
}

void TestPlatform::alertWrapsALongPath()
{
    m_window->setRootScreen(new Screen);
    // The path has a 48-character run of x with no spaces, so the label must break inside a word
    // to fit.
    const QString text =
        QStringLiteral("Your saved game was damaged and has been mended. A copy was kept as "
                       "/home/a-player/.local/share/Brimvale/Brimvale/%1/savegame.db.damaged-20261214T101010. "
                       "12 saved values were recovered from the backup of 14 Dec 2026, 10:00.")
            .arg(QString(48, QLatin1Char('x')));
    // A long message that cannot fit on one line.
    Screen* alert = Alert::show(QStringLiteral("Your saved game"), text);
    QVERIFY(alert);
    UiTest::settle();
    const auto* message = alert->findChild<QLabel*>(QStringLiteral("alert_message"));
    QVERIFY(message);
    // Every line fits the card, the whole text the label: nothing is cut.
    const QRect needed = QFontMetrics(message->font())
                             .boundingRect(QRect(0, 0, message->width(), 100000), Qt::TextWordWrap, message->text());
    // Wrapping inside the label's width must give no line wider than the label.
    QVERIFY2(needed.width() <= message->width(),
             qPrintable(QStringLiteral("%1 px wide in %2").arg(needed.width()).arg(message->width())));
    QVERIFY(needed.height() <= message->height());
    // The label's bottom-right corner lies inside the alert card.
    QVERIFY(alert->rect().contains(message->mapTo(alert, message->rect().bottomRight())));
    // And it reads as it was written.
    QString shown = message->text();
    // Characters U+200B (zero-width space) are removed before comparing; apart from them, the
    // label shows the text unchanged.
    shown.remove(QChar(0x200B));
    QCOMPARE(shown, text);
}

void TestPlatform::swipeAndPanAreRecognisedOverChildren()
{
    auto* screen = new Screen;
    m_window->setRootScreen(screen);
    auto* child = new QPushButton(screen);
    child->setGeometry(50, 200, 290, 400);
    child->show();
    int downs = 0, ups = 0;
    // Swipes are watched on the screen while the pan below is on its child, so both recognisers
    // see the same drag.
    Gestures::onSwipe(screen, Gestures::Direction::Down, [&] { ++downs; });
    Gestures::onSwipe(screen, Gestures::Direction::Up, [&] { ++ups; });
    QList<Gestures::State> states;
    QPointF lastTranslation;
    // Records each pan state and the last translation reported.
    Gestures::onPan(child, [&](Gestures::State s, QPointF t) {
        states << s;
        lastTranslation = t;
    });
    // A downward drag starting over the child: the swipe down fires on the screen, and the child's
    // pan runs from Began to Ended.
    UiTest::dragFrom(m_window.get(), QPoint(200, 300), QPoint(205, 420));
    QCOMPARE(downs, 1);
    QCOMPARE(ups, 0);
    QCOMPARE(states.first(), Gestures::State::Began);
    QCOMPARE(states.last(), Gestures::State::Ended);
    // The translation is the drag's own offset: (205, 420) − (200, 300) = (5, 120).
    QCOMPARE(lastTranslation, QPointF(5, 120));
    // A 200-point upward drag counts as a swipe up.
    UiTest::dragFrom(m_window.get(), QPoint(200, 500), QPoint(190, 300));
    QCOMPARE(ups, 1);
    // A mostly sideways drag, 200 across and 20 up, is neither an up nor a down swipe.
    UiTest::dragFrom(m_window.get(), QPoint(100, 500), QPoint(300, 480)); // sideways: neither
    QCOMPARE(downs + ups, 2);
}

void TestPlatform::tableSelectsOnTapNotOnDrag()
{
    auto* screen = new Screen;
    m_window->setRootScreen(screen);
    auto* table = new TableView(screen);
    table->setGeometry(0, 0, 390, 844);
    table->show();
    // The row count and row length are given as callbacks and read when the data is reloaded.
    table->setNumberOfRows([] { return 30; });
    table->setLengthForRow([](int, int) { return 60; });
    QList<int> selected;
    connect(table, &TableView::rowSelected, this, [&](int row) { selected << row; });
    table->reloadData();
    QCOMPARE(table->rowCount(), 30);
    // 30 rows of 60 points give 1800.
    QCOMPARE(table->contentLength(), 1800);
    // y 130 lies in row 2, which spans 120 to 180.
    UiTest::tapAt(m_window.get(), QPoint(100, 130));
    QCOMPARE(selected, QList<int>{2});
    // A drag does not select a row.
    UiTest::dragFrom(m_window.get(), QPoint(100, 400), QPoint(100, 200));
    QCOMPARE(selected, QList<int>{2});
    // With selection off, a tap selects nothing.
    table->setAllowsSelection(false);
    UiTest::tapAt(m_window.get(), QPoint(100, 130));
    QCOMPARE(selected, QList<int>{2});
}

void TestPlatform::eventsAreWrittenAsJsonLines()
{
    // Starts from no log, so the file holds only the two events written here.
    QFile::remove(Analytics::logFilePath());
    Analytics::shared().logEvent(QStringLiteral("App Launched"));
    Analytics::shared().logEvent(QStringLiteral("Started Over"),
                                 {{QStringLiteral("level"), QStringLiteral("Start of the way")},
                                  {QStringLiteral("money"), qint64(1234567890123)},
                                  {QStringLiteral("enabled"), true}});
    QFile file(Analytics::logFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One JSON object per line, so the file splits on newlines after trimming the last one.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(first[QLatin1String("event")].toString(), QStringLiteral("App Launched"));
    // Each event carries its time as an ISO date with milliseconds.
    QVERIFY(QDateTime::fromString(first[QLatin1String("time")].toString(), Qt::ISODateWithMs).isValid());
    const QJsonObject props = QJsonDocument::fromJson(lines[1]).object()[QLatin1String("properties")].toObject();
    QCOMPARE(props[QLatin1String("level")].toString(), QStringLiteral("Start of the way"));
    // A 64-bit integer larger than 32 bits comes back without loss.
    QCOMPARE(props[QLatin1String("money")].toInteger(), qint64(1234567890123));
    QCOMPARE(props[QLatin1String("enabled")].toBool(), true);
}

void TestPlatform::unsafeImageNamesGiveNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../strings/Localizable";
    QTest::newRow("slash") << "images/images_icon_money";
    QTest::newRow("absolute") << "/etc/passwd";
    QTest::newRow("backslash") << "..\\x";
    QTest::newRow("missing") << "images_no_such_picture";
    QTest::newRow("empty") << "";
}

void TestPlatform::unsafeImageNamesGiveNothing()
{
    QFETCH(QString, name);
    // Every non-empty name must log a warning; the pattern "." matches any message, and an empty
    // name is expected to log nothing.
    if (!name.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
    // Names with path parts, unknown names and the empty name must all give nothing from every
    // accessor.
    QVERIFY(!Images::exists(name));
    QVERIFY(Images::naturalSize(name).isEmpty());
    QVERIFY(Images::pixmap(name, QSize(10, 10)).isNull());
    QVERIFY(Images::icon(name).isNull());
}

void TestPlatform::pictureIconDrawsThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("side");
    QTest::newRow("app icon, small") << "images_app_icon" << 16;
    QTest::newRow("app icon, large") << "images_app_icon" << 128;
    QTest::newRow("app icon, odd size") << "images_app_icon" << 45;
}

void TestPlatform::pictureIconDrawsThePicture()
{
    QFETCH(QString, name);
    QFETCH(int, side);
    const QIcon icon = Images::icon(name);
    QVERIFY(!icon.isNull());
    const QSize size(side, side);
    // Converted so that it can be compared pixel for pixel with the reference.
    const QImage drawn = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(drawn.size(), size);
    // The same pixels the picture gives anywhere else at that size.
    const QRectF fitted = Images::fittedRect(Images::naturalSize(name), QRectF(QPointF(), QSizeF(size)),
                                             Images::ContentMode::AspectFit);
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter p(&expected);
        // The reference is the picture fitted, keeping its shape, into the square on a transparent
        // background.
        p.drawPixmap(fitted.topLeft(), Images::pixmap(name, fitted.size().toSize()));
    }
    // The icon at this size is exactly the fitted picture.
    QCOMPARE(drawn, expected);
    // The centre pixel is not transparent, so something was drawn.
    QVERIFY(qAlpha(drawn.pixel(side / 2, side / 2)) > 0);
}

void TestPlatform::largePicturesAreKeptBetweenLaunches_data()
{
    // What happens to the kept file between the first launch and the next.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("readBack"); // the next launch takes the kept raster
    QTest::newRow("untouched") << "" << true;
    QTest::newRow("a pixel changed") << "pixel" << false;
    QTest::newRow("cut short") << "short" << false;
    QTest::newRow("garbage") << "garbage" << false;
    QTest::newRow("emptied") << "empty" << false;
}

void TestPlatform::largePicturesAreKeptBetweenLaunches()
{
    QFETCH(QString, damage);
    QFETCH(bool, readBack);
    // A temporary cache folder, where the kept rasters are written.
    const TempCacheDir cache;
    QVERIFY(cache.isValid());
    // Puts the image folder back whatever happens, since setDirectory also clears what is held in
    // memory.
    const auto restore = qScopeGuard([] { Images::setDirectory(QStringLiteral(":/images")); });
    const QString street = QStringLiteral("images_menu_street");
    const QSize size(390, 694);
    const QString kept = cache.filePath(QStringLiteral("pictures/images_menu_street.raster"));

    // The first launch draws the picture and keeps it once the frame is done.
    Images::setDirectory(QStringLiteral(":/images"));
    // Drawn now; the kept raster is written only later.
    const QImage drawn = Images::pixmap(street, size).toImage();
    QVERIFY(!drawn.isNull());
    // Not yet on disk straight after drawing.
    QVERIFY(!QFile::exists(kept));
    // Lets the queued write run.
    QCoreApplication::processEvents();
    QVERIFY(QFile::exists(kept));
    // For 390 × 694 that is 270660 pixels × 4 = 1082640 bytes, plus 72.
    QCOMPARE(QFile(kept).size(), qint64(size.width()) * size.height() * 4 + 72); // the header and the pixels
    const QSizeF natural = Images::naturalSize(street);
    QCOMPARE(natural, QSizeF(750, 1334));
    // A small picture has a file of its own too (reading it back beats
    // parsing it on a screen's first open).
    QVERIFY(!Images::pixmap(QStringLiteral("images_icon_money"), QSize(40, 40)).isNull());
    QCoreApplication::processEvents();
    QCOMPARE(QDir(cache.filePath(QStringLiteral("pictures"))).entryList(QDir::Files),
             QStringList({QStringLiteral("images_icon_money.raster"), QStringLiteral("images_menu_street.raster")}));

    if (!damage.isEmpty()) {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Damages the kept file in one of four ways: a flipped bit in the middle byte, the last
        // 1000 bytes cut off, 5000 bytes of 'x', or nothing at all.
        if (damage == QLatin1String("pixel"))
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
        else if (damage == QLatin1String("short"))
            bytes.chop(1000);
        else if (damage == QLatin1String("garbage"))
            bytes = QByteArray(5000, 'x');
        else
            bytes.clear();
        // Truncates before writing, so the damaged bytes replace the old file exactly.
        file.resize(0);
        file.write(bytes);
        file.close();
        // Only these two cases expect a warning that the file is damaged.
        if (damage == QLatin1String("pixel") || damage == QLatin1String("short"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is damaged")));
    }

    // Rewritten or not: a file written now has a fresh time.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Backdates the file, so a rewrite would show as a newer time.
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // The next launch: nothing in memory.
    Images::setDirectory(QStringLiteral(":/images"));
    // The natural size is still known after the memory is cleared.
    QCOMPARE(Images::naturalSize(street), natural);
    Images::setDirectory(QStringLiteral(":/images"));
    // Whether read back or drawn again, the picture shows the same pixels.
    QCOMPARE(Images::pixmap(street, size).toImage(), drawn);
    QCoreApplication::processEvents();
    // The file is rewritten exactly when it could not be read back.
    QCOMPARE(QFileInfo(kept).lastModified().toUTC() > old.addSecs(60), !readBack);
    // Whatever was found, the file holds the picture again for the launch after.
    Images::setDirectory(QStringLiteral(":/images"));
    const QByteArray hash = RasterCache::contentHashOf(QStringLiteral(":/images/images_menu_street.svg"));
    QVERIFY(!hash.isEmpty());
    // The key is the source's content hash and the size, with the other two fields as the test
    // gives them.
    const std::optional<QImage> again = RasterCache::read(street, {hash, size, false, 0});
    QVERIFY(again.has_value());
    QCOMPARE(again->convertToFormat(drawn.format()), drawn);
    // Another size is drawn, not stretched from the kept one.
    QCOMPARE(RasterCache::read(street, {hash, size / 2, false, 0}).has_value(), false);
}

void TestPlatform::keptPicturesKeepTheirTransparency_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("opaque");
    QTest::newRow("the street, opaque") << QStringLiteral("images_menu_street") << QSize(390, 694) << true;
    QTest::newRow("a card, rounded corners") << QStringLiteral("images_card_gold_gold") << QSize(300, 190) << false;
}

void TestPlatform::keptPicturesKeepTheirTransparency()
{
    // A kept picture comes back exactly as it was drawn: an opaque one as
    // plain rows, one with transparent pixels still able to show what lies
    // under them.
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QFETCH(bool, opaque);
    const TempCacheDir cache;
    QVERIFY(cache.isValid());
    const auto restore = qScopeGuard([] { Images::setDirectory(QStringLiteral(":/images")); });

    Images::setDirectory(QStringLiteral(":/images"));
    const QImage drawn =
        Images::pixmap(picture, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(drawn.size(), size);
    QCOMPARE(qAlpha(drawn.pixel(0, 0)) == 255, opaque);
    QCoreApplication::processEvents(); // kept once the frame is done

    const QByteArray hash = RasterCache::contentHashOf(QStringLiteral(":/images/%1.svg").arg(picture));
    const std::optional<QImage> kept = RasterCache::read(picture, {hash, size, false, 0});
    QVERIFY(kept.has_value());
    // An opaque picture is kept as RGB32, and one with transparent pixels as premultiplied ARGB.
    QCOMPARE(kept->format(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // The kept pixels are exactly those drawn.
    QCOMPARE(kept->convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);

    // Drawn from the kept file over a colour, as a screen shows it.
    Images::setDirectory(QStringLiteral(":/images"));
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::red);
    {
        QPainter p(&shown);
        p.drawPixmap(0, 0, Images::pixmap(picture, size));
    }
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::red);
    {
        QPainter p(&expected);
        p.drawImage(0, 0, drawn);
    }
    // Over red, the picture read from the kept file shows the red under its transparent corners
    // exactly as the original drawing would.
    QCOMPARE(shown, expected);
}

void TestPlatform::drawnPicturesAreKept_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("the logotype") << QStringLiteral("images_new_logotype") << QSize(232, 96);
    QTest::newRow("a car") << QStringLiteral("images_menu_car_blue") << QSize(69, 49);
    QTest::newRow("a large one") << QStringLiteral("images_menu_street") << QSize(195, 347);
}

void TestPlatform::drawnPicturesAreKept()
{
    // Every picture drawn is kept, whatever its size, so that the next
    // launch, or the next first open of a screen, reads it instead of
    // parsing it.
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    const TempCacheDir cache;
    QVERIFY(cache.isValid());
    const auto restore = qScopeGuard([] { Images::setDirectory(QStringLiteral(":/images")); });
    const QString file = cache.filePath(QStringLiteral("pictures/%1.raster").arg(picture));

    Images::setDirectory(QStringLiteral(":/images"));
    // Sizes from small to large, all of which are kept.
    const QImage drawn = Images::pixmap(picture, size).toImage();
    QCOMPARE(drawn.size(), size);
    QCoreApplication::processEvents(); // kept once the frame is done
    // Written to disk once events run.
    QVERIFY(QFile::exists(file));

    // The next launch finds it: read back as drawn, not drawn and written again.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Backdated, so a rewrite would show as a newer time.
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    Images::setDirectory(QStringLiteral(":/images"));
    const QSizeF natural = Images::naturalSize(picture);
    QVERIFY(!natural.isEmpty());
    // After the memory is cleared, the picture comes back identical.
    QCOMPARE(Images::pixmap(picture, size).toImage().convertToFormat(drawn.format()), drawn);
    QCoreApplication::processEvents();
    // The time is still old: the file was read, not written again.
    QVERIFY(QFileInfo(file).lastModified().toUTC() < old.addSecs(60));
    // The size kept with it is the picture's own.
    Images::setDirectory(QStringLiteral(":/images"));
    // The natural size kept with the raster equals the picture's own view box.
    QCOMPARE(Images::renderer(picture)->viewBoxF().size(), natural);
}

// A full-application main, as these tests create widgets.
QTEST_MAIN(TestPlatform)
void TestPlatform::compiledInPicturesAreKeyedByContent_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("other"); // another large picture
    // Pairs of large pictures, so different pictures can be shown to get different keys.
    QTest::newRow("the street") << QStringLiteral("images_menu_street") << QStringLiteral("images_city_map");
    QTest::newRow("a card") << QStringLiteral("images_card_gold_gold")
                            << QStringLiteral("images_card_private_gold");
}

void TestPlatform::compiledInPicturesAreKeyedWhenBuilt()
{
    // Every compiled-in picture's key was made with the game (the launch
    // hashes none): the SHA-1 of the picture's source file, the same key a
    // copy of it on disk gets.
    const QDir pictures(QStringLiteral(":/images"));
    // Every SVG picture compiled in.
    const QStringList all = pictures.entryList({QStringLiteral("*.svg")});
    // Enough pictures to be sure the folder was found and read.
    QVERIFY(all.size() > 50);
    for (const QString& picture : all) {
        // The source file as it lies in the build's images folder.
        QFile source(QStringLiteral(BRIMVALE_RESOURCES_DIR "/images/") + picture);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(picture));
        const QByteArray bytes = source.readAll();
        // The key read for the compiled-in picture equals the SHA-1 of its source file's bytes.
        QCOMPARE(RasterCache::contentHashOf(pictures.filePath(picture)),
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    }
}

void TestPlatform::compiledInPicturesAreKeyedByContent()
{
    // A compiled-in picture's key comes from its content: the same picture
    // gives the same key, its copy on disk as well, another picture another
    // key, a small one too (it is kept as well).
    QFETCH(QString, picture);
    QFETCH(QString, other);
    const QString resource = QStringLiteral(":/images/%1.svg").arg(picture);
    // 20 bytes, the length of a SHA-1 hash.
    const QByteArray key = RasterCache::contentHashOf(resource);
    QCOMPARE(key.size(), 20);
    QCOMPARE(RasterCache::contentHashOf(resource), key);
    // A different picture gives a different key.
    QVERIFY(RasterCache::contentHashOf(QStringLiteral(":/images/%1.svg").arg(other)) != key);
    // A small picture gets a key of the same length, different from the large one's.
    const QByteArray small = RasterCache::contentHashOf(QStringLiteral(":/images/images_new_logotype.svg"));
    QCOMPARE(small.size(), 20);
    QVERIFY(small != key);

    // The same picture as a file is keyed by its bytes too, and a changed
    // byte changes its key.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile source(resource);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    const QString copy = folder.filePath(picture + QStringLiteral(".svg"));
    auto write = [&copy](const QByteArray& content) {
        QFile file(copy);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    QVERIFY(write(bytes));
    const QByteArray fileKey = RasterCache::contentHashOf(copy);
    QCOMPARE(fileKey.size(), 20);
    // Changes the middle byte: 'a' becomes 'b', and anything else becomes 'a'.
    bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == 'a' ? 'b' : 'a';
    QVERIFY(write(bytes));
    // A single changed byte changes the key.
    QVERIFY(RasterCache::contentHashOf(copy) != fileKey);
}

#include "tst_platform.moc"
