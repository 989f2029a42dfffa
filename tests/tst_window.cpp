// The desktop window around the game: the phone-shaped stage keeps its
// proportions at any window size, sits centred on the backdrop with nothing
// cut, and Esc does what the screen on top offers as its way back.

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/AppDelegate.h"
#include "platform/AppConfig.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/PaintCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/scene/Action.h"
#include "platform/ui/scene/Scene.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>

#include <memory>

namespace {

const QColor stageColour(200, 50, 50);
// The marker colour is far from stageColour on every channel, so near() at its tolerance of 6
// never mistakes one for the other.
const QColor cornerColour(40, 200, 90);

// A screen of one colour with a marker in its bottom-right corner, so a
// picture shows whether the stage was cut.
class ColourScreen : public Screen {
public:
    // Both widgets fill their own background from the palette's Window role; the one palette
    // object is reused, first with the stage colour for the screen and then with the corner colour
    // for the marker.
    ColourScreen()
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, stageColour);
        setPalette(p);
        // The marker is a child widget, so the screen owns it; it gets its place only in
        // layoutSubviews, not here.
        m_corner = new QWidget(this);
        m_corner->setAutoFillBackground(true);
        p.setColor(QPalette::Window, cornerColour);
        m_corner->setPalette(p);
    }

protected:
    // The marker is recomputed from the current size and stays flush with the bottom-right corner;
    // at the phone's 390x844 it sits at 370,824.
    void layoutSubviews() override { m_corner->setGeometry(width() - 20, height() - 20, 20, 20); }

private:
    QWidget* m_corner;
};

// A screen whose back control is a button of the given name; `presses`
// counts its taps.
class BackScreen : public Screen {
public:
    // With ownEscape false the screen leaves Esc to Screen's own handling; with it true the screen
    // keeps Esc for itself and counts it in ownEscapes.
    explicit BackScreen(const QString& controlName, bool ownEscape = false) : m_ownEscape(ownEscape)
    {
        auto* control = new Button(this);
        control->setObjectName(controlName);
        control->setGeometry(10, 10, 40, 40);
        // The lambda is bound to this screen as context, so it goes away with the screen and
        // counts only this button's clicks.
        connect(control, &QAbstractButton::clicked, this, [this] { ++presses; });
        // Only a screen that answers Esc itself asks for keyboard focus; the Return test gives
        // such a screen the focus under an alert.
        if (ownEscape)
            setFocusPolicy(Qt::StrongFocus);
    }
    int presses = 0;
    int ownEscapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Esc is swallowed here only for a screen made with ownEscape, so Screen's handling never
        // sees it and presses stays unchanged.
        if (m_ownEscape && event->key() == Qt::Key_Escape) {
            ++ownEscapes;
            return;
        }
        // Every other key, and Esc when ownEscape is false, goes on to Screen's handling.
        Screen::keyPressEvent(event);
    }

private:
    bool m_ownEscape;
};

// White, with a black upright stroke drawn as text and one drawn as a kept
// view (rounded, so that it is a layer of its own rather than a plain fill,
// and so that its edge falls between pixels along the corners).
class StrokeScreen : public Screen {
public:
    // The background is plain white, so a scan across a stroke sees white, then the edge's greys,
    // then black.
    StrokeScreen()
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        QFont font(QStringLiteral("Manrope"));
        font.setPixelSize(40);
        font.setBold(true);
        m_text = new Label(QStringLiteral("I"), font, Qt::black, this);
        m_text->setObjectName(QStringLiteral("stroke_text"));
        m_bar = new View(this);
        m_bar->setObjectName(QStringLiteral("stroke_view"));
        // Black on white, so the scan in stageIsSharpAtAnyScale can tell the edge from both sides
        // by grey level alone.
        m_bar->setBackgroundColor(Qt::black);
        m_bar->setCornerRadius(6);
    }

protected:
    void layoutSubviews() override
    {
        // These positions are on the phone-sized stage; the frame scales them, and the test maps
        // them back through stageGeometry.
        m_text->setGeometry(100, 100, 60, 60);
        // The bar is 13 pixels wide with a radius of 6, so the rows just below its top cross the
        // rounded corners.
        m_bar->setGeometry(100, 200, 13, 60);
    }

private:
    Label* m_text;
    View* m_bar;
};

// Compares red, green and blue by absolute difference and ignores alpha; at the default 6,
// (200,50,50) matches (205,45,52) but not (210,50,50).
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Each test builds its own Window in m_stage and, when it needs the desktop frame, a WindowFrame
// around it in m_frame; cleanup tears both down between tests.
class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void stageKeepsProportions_data();
    void stageKeepsProportions();
    void windowHasMinimumSize();
    void initialSizeFitsTheScreen_data();
    void initialSizeFitsTheScreen();
    void frameNamesTheGame();
    void appShowsItsWindowInAFrame();
    void screenshots_data();
    void screenshots();
    void stageTakesTapsWhereItShows();
    void repaintBandsStayShortOnScreen_data();
    void repaintBandsStayShortOnScreen();
    void stageIsSharpAtAnyScale_data();
    void stageIsSharpAtAnyScale();
    void backdropFollowsTheWindow();

    void escapeGoesBack_data();
    void escapeGoesBack();
    void escapePicksAnAlertsCancel();
    void returnPressesTheEmphasisedButton_data();
    void returnPressesTheEmphasisedButton();
    void escapeReachesTheStageThroughTheFrame();
    void minimisedFrameStopsItsScenes();

private:
    // Made once in initTestCase and kept for the whole run.
    std::unique_ptr<TempDataDir> m_data;
    std::unique_ptr<Window> m_stage;
    std::unique_ptr<WindowFrame> m_frame;
};

void TestWindow::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    UiTest::useManualClock();
}

// The frame goes first because it was built around the stage's pointer; the stage follows.
void TestWindow::cleanup()
{
    m_frame.reset();
    m_stage.reset();
    // Widgets deleted with deleteLater are gone before the next test builds its own window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiTest::settle();
}

// Rows cover portrait, landscape, both extremes and the minimum, so the stage can end up limited
// by either the window's height or its width.
void TestWindow::stageKeepsProportions_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("phone") << QSize(390, 844);
    QTest::newRow("small") << QSize(300, 500);
    QTest::newRow("minimum") << WindowFrame::minimumWindowSize;
    QTest::newRow("landscape") << QSize(900, 700);
    QTest::newRow("wide and low") << QSize(1900, 500);
    QTest::newRow("tall and narrow") << QSize(300, 1400);
    QTest::newRow("large") << QSize(1280, 1024);
    QTest::newRow("odd") << QSize(777, 999);
}

// Every row is at least the minimum size, so the frame takes the asked size as it is instead of
// clamping it as in windowHasMinimumSize.
void TestWindow::stageKeepsProportions()
{
    QFETCH(QSize, window);
    m_stage = std::make_unique<Window>();
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    m_frame->resize(window);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QCOMPARE(m_frame->size(), window);

    const QRect stage = m_frame->stageGeometry();
    // Inside the window, touching it on one axis, centred on both.
    QVERIFY2(m_frame->rect().contains(stage), qPrintable(QStringLiteral("stage %1,%2 %3x%4 pokes out")
                                                           .arg(stage.x())
                                                           .arg(stage.y())
                                                           .arg(stage.width())
                                                           .arg(stage.height())));
    // The stage fills the window along the axis that limits it, allowing one pixel for rounding.
    QVERIFY(stage.width() >= window.width() - 1 || stage.height() >= window.height() - 1);
    // right() is left + width - 1, so window.width() - right() - 1 is the gap on the right; at
    // 900x700 a stage 323 wide at x 288 has a right edge of 610 and a right gap of 289, one off
    // the left gap, which passes.
    QVERIFY(std::abs(stage.left() - (window.width() - stage.right() - 1)) <= 1);
    // The same check along the height, for the gaps above and below.
    QVERIFY(std::abs(stage.top() - (window.height() - stage.bottom() - 1)) <= 1);
    // The phone's proportions, to the pixel.
    const qreal ratio = qreal(Window::defaultSize.width()) / Window::defaultSize.height();
    // At 900x700 the stage is 700 high and 700 * 390 / 844 is about 323.5, so a width of 323 or
    // 324 passes.
    QVERIFY2(std::abs(stage.height() * ratio - stage.width()) <= 1.0,
             qPrintable(QStringLiteral("%1x%2").arg(stage.width()).arg(stage.height())));
    // The screens themselves are laid out at the phone's size, whatever the window.
    QCOMPARE(m_stage->size(), Window::defaultSize);
}

// The frame is never shown; resizing below the minimum clamps both sides even so.
void TestWindow::windowHasMinimumSize()
{
    m_stage = std::make_unique<Window>();
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    // 100x120 lies below the minimum on both axes, so both sides are raised.
    m_frame->resize(100, 120);
    QCOMPARE(m_frame->size(), WindowFrame::minimumWindowSize);
}

void TestWindow::initialSizeFitsTheScreen_data()
{
    // An empty available size stands for a screen whose room is not known.
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("expected");
    // An empty QSize falls back to the phone's size.
    QTest::newRow("unknown screen") << QSize() << Window::defaultSize;
    QTest::newRow("room to spare") << QSize(1920, 1050) << Window::defaultSize;
    // Exactly the phone's size still fits, so nothing is shrunk.
    QTest::newRow("just fits") << QSize(390, 844) << Window::defaultSize;
    // 90 % of 738 high, in the phone's proportions.
    QTest::newRow("laptop") << QSize(1366, 738) << QSize(306, 664);
    // 90 % of 300 is 270 high, below the minimum, so the minimum size wins even though it may not
    // fit the screen.
    QTest::newRow("tiny screen") << QSize(400, 300) << WindowFrame::minimumWindowSize;
}

// WindowFrame::initialSize is checked on its own, with no window shown.
void TestWindow::initialSizeFitsTheScreen()
{
    QFETCH(QSize, available);
    QFETCH(QSize, expected);
    QCOMPARE(WindowFrame::initialSize(Window::defaultSize, available), expected);
}

void TestWindow::frameNamesTheGame()
{
    m_stage = std::make_unique<Window>();
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Brimvale"));
}

// QPointer turns null once its object is deleted, so after the delegate's scope ends the test can
// see that both the frame and the window are gone.
void TestWindow::appShowsItsWindowInAFrame()
{
    QPointer<Window> stage;
    QPointer<WindowFrame> frame;
    // The shared configuration is replaced with an empty one, so settings on the test machine
    // cannot change what the delegate shows.
    AppConfig::setShared(AppConfig()); // nothing configured, whatever the machine has
    {
        AppDelegate delegate;
        // The window comes from the delegate; the test never owns it and does not touch m_stage
        // here.
        stage = delegate.window();
        frame = delegate.showOnDesktop();
        QVERIFY(frame);
        QCOMPARE(delegate.showOnDesktop(), frame.data()); // one frame, however often asked
        QVERIFY(QTest::qWaitForWindowExposed(frame.data()));
        QVERIFY(stage->isVisible());
        QCOMPARE(stage->size(), Window::defaultSize);
        const QRect available = frame->screen()->availableGeometry();
        // The frame fits the screen's available room unless the minimum size is larger than that
        // room.
        QVERIFY(frame->width() <= std::max(available.width(), WindowFrame::minimumWindowSize.width()));
        QVERIFY(frame->height() <= std::max(available.height(), WindowFrame::minimumWindowSize.height()));
        // A shown frame has laid out a non-empty stage within itself.
        QVERIFY(!frame->stageGeometry().isEmpty());
    }
    // The frame went first and handed the window back, which went once.
    QVERIFY(frame.isNull());
    // Leaving the scope destroys the delegate, and that destruction also takes the window with it.
    QVERIFY(stage.isNull());
}

void TestWindow::screenshots_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("phone") << QSize(390, 844);
    QTest::newRow("small") << QSize(300, 500);
    QTest::newRow("wide") << QSize(900, 700);
}

// The screenshot is saved under a name made of the window's size and read back from that file for
// checking.
void TestWindow::screenshots()
{
    QFETCH(QSize, window);
    m_stage = std::make_unique<Window>();
    m_stage->setRootScreen(new ColourScreen);
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    m_frame->resize(window);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

    const QString path =
        UiTest::saveScreenshot(m_frame.get(), QStringLiteral("window-%1x%2").arg(window.width()).arg(window.height()));
    // RGB32 drops alpha, so every pixel read here is an opaque colour.
    const QImage shot = QImage(path).convertToFormat(QImage::Format_RGB32);
    // The picture is in device pixels, so dividing by the device pixel ratio gives back the
    // window's logical size.
    QCOMPARE(shot.size() / shot.devicePixelRatio(), window);
    const QRect stage = m_frame->stageGeometry();
    // Points are logical; scaling them by the device pixel ratio finds the matching device pixel
    // on high-density screens.
    const auto pixel = [&shot](QPoint p) { return QColor(shot.pixel(p * shot.devicePixelRatio())); };

    QVERIFY(near(pixel(stage.center()), stageColour));
    // The corner marker shows in the stage's corner: nothing is cut.
    QVERIFY(near(pixel(stage.bottomRight() - QPoint(3, 3)), cornerColour));
    QVERIFY(near(pixel(stage.topLeft() + QPoint(3, 3)), stageColour));
    // One colour from top to bottom: no seams where the background is
    // filled in pieces (around the marker) at a fractional scale.
    const int x = stage.left() + stage.width() / 4;
    // A column a quarter of the way across stays clear of the marker, which takes the last 20
    // phone pixels at the right, and the loop checks every row strictly between the stage's top
    // and bottom.
    for (int y = stage.top() + 1; y < stage.bottom(); ++y)
        QVERIFY2(near(pixel(QPoint(x, y)), stageColour), qPrintable(QStringLiteral("seam at y %1").arg(y)));
    // The backdrop is looked for only when the stage leaves more than 8 pixels of the width spare;
    // of these rows only the phone size does not, and there the stage fills the window, so even
    // pixel 1,1 is the stage colour.
    if (stage.width() < window.width() - 8) {
        // The backdrop beside the stage: dark and quiet, not the stage.
        const QColor beside = pixel(QPoint(2, window.height() / 2));
        QVERIFY(!near(beside, stageColour, 40));
        // The name of the colour is shown if the check fails.
        QVERIFY2(beside.lightness() < 40, qPrintable(beside.name()));
    } else {
        QVERIFY(near(pixel(QPoint(1, 1)), stageColour));
    }
}

// The frame scales the stage, so a click in window coordinates must be mapped back onto the
// phone's layout to reach the right control.
void TestWindow::stageTakesTapsWhereItShows()
{
    m_stage = std::make_unique<Window>();
    auto* screen = new BackScreen(QStringLiteral("button_back"));
    m_stage->setRootScreen(screen);
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    m_frame->resize(900, 700);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

    // The button sits at 10,10 40x40 on the phone: its middle, scaled.
    const QRect stage = m_frame->stageGeometry();
    // At 900x700 the stage is about 323 wide, so the scale is about 0.83 and the button's middle
    // at 30,30 lands about 25,25 from the stage's corner.
    const qreal scale = qreal(stage.width()) / Window::defaultSize.width();
    const QPoint middle = stage.topLeft() + (QPointF(30, 30) * scale).toPoint();
    QTest::mouseClick(m_frame->viewport(), Qt::LeftButton, {}, middle);
    QCOMPARE(screen->presses, 1);
    // The same point of the window, unscaled, is off the button.
    QTest::mouseClick(m_frame->viewport(), Qt::LeftButton, {}, stage.topLeft() + QPoint(45, 45));
    QCOMPARE(screen->presses, 1);
}

void TestWindow::escapeGoesBack_data()
{
    // control is the name of the top screen's button, presses its expected taps per Esc, and taken
    // what goBack should return.
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("ownEscape");
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("taken");
    QTest::newRow("back") << QStringLiteral("button_back") << false << 1 << true;
    QTest::newRow("home") << QStringLiteral("button_home") << false << 1 << true;
    // A screen whose button is neither a back nor a home control offers no way back, so goBack
    // returns false and nothing is pressed.
    QTest::newRow("no way back") << QStringLiteral("button_play") << false << 0 << false;
    // A screen that answers Esc itself decides alone.
    QTest::newRow("own Esc") << QStringLiteral("button_back") << true << 0 << true;
}

// A navigation controller holds two BackScreens; only the one on top should react, and goBack's
// result says whether anything took the step.
void TestWindow::escapeGoesBack()
{
    QFETCH(QString, control);
    QFETCH(bool, ownEscape);
    QFETCH(int, presses);
    QFETCH(bool, taken);
    m_stage = std::make_unique<Window>();
    // The screen underneath also has a back button, so a press that reached it would show in
    // under->presses.
    auto* under = new BackScreen(QStringLiteral("button_back"));
    auto* nav = new NavigationController(under);
    m_stage->setRootScreen(nav);
    auto* top = new BackScreen(control, ownEscape);
    nav->push(top, false);
    m_stage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_stage.get()));

    // goBack reports whether the step was taken and, as the counts after it show, also performs
    // it.
    QCOMPARE(m_stage->goBack(), taken);
    QCOMPARE(top->presses, presses);
    QCOMPARE(top->ownEscapes, ownEscape ? 1 : 0);
    // Only the screen on top is asked, never the one under it.
    QCOMPARE(under->presses, 0);

    // The key itself, through the window, does the same once more.
    QTest::keyClick(m_stage.get(), Qt::Key_Escape);
    QCOMPARE(top->presses, 2 * presses);
    QCOMPARE(top->ownEscapes, ownEscape ? 2 : 0);
}

// Esc on an alert picks its Cancel action, or its only action when there is just one, and the
// alert then goes away, leaving the root screen on top.
void TestWindow::escapePicksAnAlertsCancel()
{
    m_stage = std::make_unique<Window>();
    // The root screen has only a play button, so Esc cannot be taken by it; anything chosen comes
    // from the alert.
    m_stage->setRootScreen(new BackScreen(QStringLiteral("button_play")));
    m_stage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_stage.get()));
    // The actions record their choice here; chosen outlives every alert in this test.
    QStringList chosen;
    Alert::show(QStringLiteral("Start over?"), std::nullopt,
                QList<AlertAction>{{QStringLiteral("Start over"), AlertAction::Style::Destructive,
                                    [&chosen] { chosen << QStringLiteral("start over"); }},
                                   {QStringLiteral("Cancel"), AlertAction::Style::Cancel,
                                    [&chosen] { chosen << QStringLiteral("cancel"); }}});
    // The alert is given time to appear before Esc is tried.
    UiTest::settle();
    // goBack returns true because the alert offers a cancel.
    QVERIFY(m_stage->goBack());
    UiTest::settle();
    QCOMPARE(chosen, QStringList{QStringLiteral("cancel")});
    // Once the alert is dismissed, the root screen is on top again.
    QCOMPARE(m_stage->topMostScreen(), m_stage->rootScreen());

    // An alert with one button: Esc is that button.
    Alert::show(QStringLiteral("Hired"), std::nullopt,
                QList<AlertAction>{{QStringLiteral("Ok"), AlertAction::Style::Default,
                                    [&chosen] { chosen << QStringLiteral("ok"); }}});
    UiTest::settle();
    QTest::keyClick(m_stage.get(), Qt::Key_Escape);
    UiTest::settle();
    QCOMPARE(chosen, (QStringList{QStringLiteral("cancel"), QStringLiteral("ok")}));
    QCOMPARE(m_stage->topMostScreen(), m_stage->rootScreen());
}

void TestWindow::returnPressesTheEmphasisedButton_data()
{
    using Style = AlertAction::Style;
    // styles lists the buttons in their order; pressed is the index of the one Return should
    // press.
    QTest::addColumn<QList<Style>>("styles");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("held");       // the key's auto-repeat
    QTest::addColumn<bool>("focusBelow"); // a screen under the alert keeps the focus
    QTest::addColumn<bool>("inFrame");    // the stage in its desktop frame, as the game shows it
    QTest::addColumn<int>("pressed");     // the button, or -1
    // Modifiers are kept as plain ints in the data and turned back into flags when fetched.
    const int none = Qt::NoModifier;
    QTest::newRow("only Ok") << QList<Style>{Style::Default} << int(Qt::Key_Return) << none << false << false
                             << false << 0;
    // With a cancel button, the cancel button is the one drawn emphasised:
    // Return presses it and never the step the alert asks about.
    QTest::newRow("start over or cancel") << QList<Style>{Style::Default, Style::Cancel}
                                          << int(Qt::Key_Return) << none << false << false << false << 1;
    QTest::newRow("cancel first") << QList<Style>{Style::Cancel, Style::Default} << int(Qt::Key_Return)
                                  << none << false << false << false << 0;
    QTest::newRow("keypad Enter") << QList<Style>{Style::Default, Style::Cancel} << int(Qt::Key_Enter)
                                  << int(Qt::KeypadModifier) << false << false << false << 1;
    QTest::newRow("in the frame") << QList<Style>{Style::Default, Style::Cancel} << int(Qt::Key_Return)
                                  << none << false << false << true << 1;
    // The screen below holds the focus, yet Return must still reach the alert on top.
    QTest::newRow("focus on the screen below") << QList<Style>{Style::Default, Style::Cancel}
                                               << int(Qt::Key_Return) << none << false << true << false << 1;
    QTest::newRow("destructive or cancel") << QList<Style>{Style::Destructive, Style::Cancel}
                                           << int(Qt::Key_Return) << none << false << false << false << 1;
    QTest::newRow("only cancel") << QList<Style>{Style::Cancel} << int(Qt::Key_Return) << none << false
                                 << false << false << 0;
    // Two of a kind: nothing is emphasised, Return presses nothing (and
    // never a destructive button).
    QTest::newRow("two defaults") << QList<Style>{Style::Default, Style::Default} << int(Qt::Key_Return)
                                  << none << false << false << false << -1;
    QTest::newRow("two cancels") << QList<Style>{Style::Default, Style::Cancel, Style::Cancel}
                                 << int(Qt::Key_Return) << none << false << false << false << -1;
    QTest::newRow("only destructive") << QList<Style>{Style::Destructive} << int(Qt::Key_Return) << none
                                      << false << false << false << -1;
    // Return with Ctrl held presses nothing.
    QTest::newRow("with Ctrl") << QList<Style>{Style::Default} << int(Qt::Key_Return)
                               << int(Qt::ControlModifier) << false << false << false << -1;
    QTest::newRow("held down") << QList<Style>{Style::Default} << int(Qt::Key_Return) << none << true << false
                               << false << -1;
    QTest::newRow("another key") << QList<Style>{Style::Default} << int(Qt::Key_Space) << none << false
                                 << false << false << -1;
}

// Each row puts an alert over a BackScreen, shown alone or inside the frame, and sends one key
// through the window system.
void TestWindow::returnPressesTheEmphasisedButton()
{
    QFETCH(QList<AlertAction::Style>, styles);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, held);
    QFETCH(bool, focusBelow);
    QFETCH(bool, inFrame);
    QFETCH(int, pressed);
    m_stage = std::make_unique<Window>();
    // With focusBelow the screen also answers Esc itself and takes focus, so the test covers a
    // focused screen sitting below the alert.
    auto* below = new BackScreen(QStringLiteral("button_play"), focusBelow);
    m_stage->setRootScreen(below);
    QWidget* shown = m_stage.get();
    if (inFrame) {
        m_frame = std::make_unique<WindowFrame>(m_stage.get());
        shown = m_frame.get();
    }
    shown->show();
    // The window must be active for keyboard focus and for the key to be delivered to a focus
    // widget.
    QVERIFY(QTest::qWaitForWindowActive(shown));
    if (focusBelow) {
        below->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), below);
    }
    QList<int> chosen;
    QList<AlertAction> actions;
    for (int i = 0; i < styles.size(); ++i)
        actions.append({QStringLiteral("Button %1").arg(i), styles.at(i), [&chosen, i] { chosen << i; }});
    Screen* alert = Alert::show(QStringLiteral("Start over?"), std::nullopt, actions);
    QVERIFY(alert);
    UiTest::settle();

    // Through the window system, as the keyboard's key arrives.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), held);
    QWindow* handle = shown->windowHandle();
    QVERIFY(handle);
    // Sending to the QWindow rather than a widget lets the window's own delivery pick the
    // receiver, as it does for a real keyboard.
    QCoreApplication::sendEvent(handle, &press);
    UiTest::settle();
    QCOMPARE(chosen, pressed < 0 ? QList<int>() : QList<int>{pressed});
    // When nothing is pressed the alert stays on top; otherwise it has gone and the screen below
    // is on top again.
    QCOMPARE(m_stage->topMostScreen(), pressed < 0 ? alert : below);
    // The key never reaches the button on the screen below.
    QCOMPARE(below->presses, 0);
}

// Esc sent to the frame, not the stage, must still go back on the stage's top screen.
void TestWindow::escapeReachesTheStageThroughTheFrame()
{
    m_stage = std::make_unique<Window>();
    auto* nav = new NavigationController(new BackScreen(QStringLiteral("button_play")));
    m_stage->setRootScreen(nav);
    auto* top = new BackScreen(QStringLiteral("button_back"));
    nav->push(top, false);
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    m_frame->resize(600, 600);
    m_frame->show();
    // The frame must be active so the key click reaches it.
    QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    // Even after a click on the backdrop, which holds nothing.
    QTest::mouseClick(m_frame->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(m_frame.get(), Qt::Key_Escape);
    QCOMPARE(top->presses, 1);
}

// A box moving forever shows whether the scene keeps running; minimising the frame must hide the
// scene from the player and stop it, and restoring must start it again.
void TestWindow::minimisedFrameStopsItsScenes()
{
    Scene scene(QSizeF(390, 844));
    auto* box = SpriteNode::withColor(Qt::red, QSizeF(20, 20));
    scene.addChild(box);
    // The box moves 60 to the right each second without end, so any advanced frame shifts its x
    // while the scene runs.
    box->run(Action::repeatForever(Action::moveBy(60, 0, 1.0)));
    m_stage = std::make_unique<Window>();
    auto* view = new SceneView(m_stage.get());
    // The view covers the whole phone-sized stage.
    view->setGeometry(QRect(QPoint(), Window::defaultSize));
    view->presentScene(&scene);
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

    // Advances the shared animator by exactly one frame's time and reports whether the box's x
    // changed.
    const auto movesOnAFrame = [&] {
        const qreal before = box->position().x();
        Animator::shared().advance(Animator::frameSeconds);
        return box->position().x() != before;
    };
    QVERIFY(movesOnAFrame());
    m_frame->showMinimized();
    // Minimising marks the scene as hidden from the player straight away, without waiting for
    // events.
    QVERIFY(scene.isHiddenFromPlayer());
    QVERIFY(!movesOnAFrame());
    m_frame->showNormal();
    QVERIFY(!scene.isHiddenFromPlayer());
    QVERIFY(movesOnAFrame());
}

// main is generated here; the slot definitions that follow still belong to TestWindow.
QTEST_MAIN(TestWindow)
void TestWindow::stageIsSharpAtAnyScale_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("stroke");
    QTest::addColumn<qreal>("row"); // on the stage, down from the stroke's top; negative: its middle
    // A fade is set on the stroke before the frame is shown.
    QTest::addColumn<bool>("fading"); // the stroke drawn through a fade
    // The stage scaled about 2.84 times (a 3000 x 2400 window): a stroke's
    // edge is as soft as one drawn at that size, not a small one stretched
    // (three to five pixels of blur).
    QTest::newRow("text, scaled up") << QSize(3000, 2400) << QStringLiteral("stroke_text") << qreal(-1) << false;
    // Two rows below the bar's top lies inside its rounded corners, where the edge falls between
    // pixels.
    QTest::newRow("kept view's corner, scaled up") << QSize(3000, 2400) << QStringLiteral("stroke_view") << qreal(2) << false;
    // The fading rows repeat the text case through the fade's own picture.
    QTest::newRow("text fading, scaled up") << QSize(3000, 2400) << QStringLiteral("stroke_text") << qreal(-1)
                                            << true;
    // A fade draws through its own picture: wherever the stage sits in the
    // window, whatever the scale, it shows.
    QTest::newRow("text fading, phone size off the corner") << QSize(600, 844) << QStringLiteral("stroke_text")
                                                            << qreal(-1) << true;
    QTest::newRow("text fading, scaled down") << QSize(300, 500) << QStringLiteral("stroke_text") << qreal(-1)
                                              << true;
    QTest::newRow("text, a little larger") << QSize(500, 1000) << QStringLiteral("stroke_text") << qreal(-1) << false;
    // At the phone's own size the stage is not scaled at all.
    QTest::newRow("text, phone size") << Window::defaultSize << QStringLiteral("stroke_text") << qreal(-1) << false;
    QTest::newRow("text, scaled down") << QSize(300, 500) << QStringLiteral("stroke_text") << qreal(-1) << false;
}

// The stroke's place on the stage is mapped into the frame through stageGeometry's scale, and one
// row of the grab is scanned from left to right to measure how many grey pixels lie between white
// and black.
void TestWindow::stageIsSharpAtAnyScale()
{
    QFETCH(QSize, window);
    QFETCH(QString, stroke);
    QFETCH(qreal, row);
    QFETCH(bool, fading);
    m_stage = std::make_unique<Window>();
    m_stage->setRootScreen(new StrokeScreen);
    if (fading)
        ui::setAlpha(m_stage->findChild<QWidget*>(stroke), 0.99);
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    m_frame->resize(window);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

    // The grab is in logical pixels, so its coordinates match stageGeometry directly.
    const QImage shot = m_frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QWidget* shape = m_stage->findChild<QWidget*>(stroke);
    QVERIFY(shape);
    const QRect stage = m_frame->stageGeometry();
    const qreal scale = qreal(stage.width()) / Window::defaultSize.width();
    // The stroke's top-left is found in stage coordinates, through any parent screens.
    const QRectF onStage(shape->mapTo(m_stage.get(), QPoint()), shape->size());
    // toAlignedRect rounds outward, so the scanned span holds the whole stroke.
    const QRect shown = QRectF(QPointF(stage.topLeft()) + onStage.topLeft() * scale, onStage.size() * scale)
                            .toAlignedRect();
    // Across the stroke, left to right: white, the edge, black.
    const int y = row < 0 ? shown.center().y() : int(stage.top() + (onStage.top() + row) * scale);
    int x = shown.left();
    const auto grey = [&shot, y](int at) { return qGray(shot.pixel(at, y)); };
    // Pixels brighter than 245 count as white and are skipped.
    while (x < shown.right() && grey(x) > 245)
        ++x;
    int edge = 0;
    // Every grey from 10 up to 245 is counted as part of the edge; darker than 10 is the stroke's
    // black.
    while (x < shown.right() && grey(x) >= 10) {
        ++edge;
        ++x;
    }
    // If the scan runs to the right end, no black was reached and the edge count would mean
    // nothing.
    QVERIFY2(x < shown.right(), "no black stroke found");
    // At most two grey pixels: a soft edge stretched from a small drawing would show three to
    // five.
    QVERIFY2(edge <= 2, qPrintable(QStringLiteral("the edge is %1 pixels wide").arg(edge)));
}

void TestWindow::backdropFollowsTheWindow()
{
    // The backdrop is drawn once per size and kept: after each resize the
    // stage's shadow lies along the stage where it is now.
    m_stage = std::make_unique<Window>();
    m_stage->setRootScreen(new ColourScreen);
    m_frame = std::make_unique<WindowFrame>(m_stage.get());
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // The last size repeats the first, so a backdrop kept from an earlier size would show at the
    // old stage's place.
    for (const QSize& window : {QSize(900, 700), QSize(1400, 700), QSize(600, 1400), QSize(900, 700)}) {
        m_frame->resize(window);
        // The resize is given time to be laid out and painted before the grab.
        QCoreApplication::processEvents();
        const QImage shot = m_frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect stage = m_frame->stageGeometry();
        const auto lightness = [&shot](QPoint p) { return QColor(shot.pixel(p)).lightness(); };
        // Beside a stage narrower than the window, below one that fills its
        // width; the shadow reaches 18 pixels out, 22 below.
        const bool beside = stage.left() > 40;
        // Four pixels out lies inside the shadow; forty out lies past its reach on either side.
        const QPoint shadow = beside ? QPoint(stage.left() - 4, stage.center().y())
                                     : QPoint(stage.center().x(), stage.bottom() + 6);
        const QPoint away = beside ? QPoint(stage.left() - 40, stage.center().y())
                                   : QPoint(stage.center().x(), stage.bottom() + 40);
        // The far point must lie inside the window for the comparison to mean anything.
        QVERIFY(m_frame->rect().contains(away));
        QVERIFY2(lightness(shadow) < lightness(away),
                 qPrintable(QStringLiteral("%1x%2: %3 by the stage, %4 away")
                                .arg(window.width())
                                .arg(window.height())
                                .arg(lightness(shadow))
                                .arg(lightness(away))));
        // The stage itself still shows its own colour in the middle after each resize.
        QVERIFY(near(QColor(shot.pixel(stage.center())), stageColour));
    }
}

void TestWindow::repaintBandsStayShortOnScreen_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRegion>("region");
    QTest::addColumn<int>("deviceRows");

    // bounds is the phone-sized widget; bands must stay within it.
    const QRect bounds(0, 0, 390, 844);
    QRegion twoParts(QRect(10, 5, 200, 300));
    // Two separate rectangles, so the bands must follow the region's shape rather than its
    // bounding box.
    twoParts += QRect(220, 400, 100, 444);
    // Band heights: 32 window rows, whatever a widget's row covers there.
    QTest::newRow("phone size, whole widget") << qreal(1) << QRegion(bounds) << 32;
    QTest::newRow("scaled down, two parts") << qreal(0.6) << twoParts << 32;
    // The region reaches past the widget on the left and below, so the bands must be clipped to
    // bounds.
    QTest::newRow("scaled up, reaching past the widget") << qreal(2.5) << QRegion(-20, 700, 500, 400) << 32;
    // At scale 40 one widget row is already 40 device rows, more than the usual 32, so the allowed
    // height rises to that single row.
    QTest::newRow("scaled far up") << qreal(40) << QRegion(0, 0, 3, 3) << 40;
}

// The painter's scale is what turns the band heights into device rows; the union of the bands must
// be exactly the region cut to the widget.
void TestWindow::repaintBandsStayShortOnScreen()
{
    QFETCH(qreal, scale);
    QFETCH(QRegion, region);
    QFETCH(int, deviceRows);
    const QRect bounds(0, 0, 390, 844);
    // The small image only gives the painter a device to carry the scale.
    QImage device(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&device);
    painter.scale(scale, scale);

    const QList<QRect> bands = PaintCache::bands(painter, region, bounds);
    QRegion covered;
    for (const QRect& band : bands) {
        // Taller ones would be filled by Qt's thread pool.
        QVERIFY2(band.height() * scale <= deviceRows + 1e-9, qPrintable(QString::number(band.height())));
        QVERIFY2(!covered.intersects(band), "bands overlap (a translucent fill would show twice)");
        covered += band;
    }
    // Every part of the region inside the widget is covered, and nothing outside it.
    QCOMPARE(covered, region & bounds);
}

#include "tst_window.moc"
