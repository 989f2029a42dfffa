/*
 * Office-choice screen built over a SceneView showing the City scene, with gradient overlays,
 * money and subscriber badges, a dialogs view, an offer card and a back button. A marker tap
 * reaches showOfficeOffer, which slides the card up. A drag, or Esc, goes through hideOfficeView
 * to close the card or settle it back. rent() asks Game to rent: when the money falls short it
 * opens the top-up screen. Otherwise it sets m_renting, hides the card, starts the camera flight
 * after 0.5 s, then emits didChoseOffice and dismisses 1.2 s later. While m_renting is set,
 * further card, rent and back actions are ignored.
 */
#include "CityController.h"

#include "City.h"
#include "OfficeOfferView.h"
#include "widgets/DataView.h"
#include "platform/ui/Color.h"
#include "core/RentRules.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/scene/SceneView.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Mentor.h"
#include "story/DialogsView.h"
#include "widgets/Navigator.h"

#include <QKeyEvent>

namespace {
// slideSeconds times the card slides and overlay fades. dragToClose is the downward drag, in
// pixels, that closes the card.
constexpr double slideSeconds = 0.3;
constexpr double dragToClose = 80;
} // namespace

// The badges, dialogs view and offer card stay null until setupViews() runs from viewDidLoad().
CityController::CityController(Game& game, Navigator& navigator, bool openedByStory, QWidget* parent)
    : Screen(parent), view_scene(new SceneView(this)), button_back(nullptr), view_office(nullptr),
      view_overlay_top(new View(this)), view_overlay(new View(this)), view_money(nullptr),
      view_subscribers(nullptr), view_dialogs(nullptr), m_game(game), m_navigator(navigator),
      m_openedByStory(openedByStory)
{
    // After the overlays, as it always stood above them.
    button_back = new ImageButton(QStringLiteral("images_button_back"), this);
    setObjectName(QStringLiteral("city"));
    view_scene->setObjectName(QStringLiteral("view_scene"));
    view_overlay_top->setObjectName(QStringLiteral("view_overlay_top"));
    view_overlay->setObjectName(QStringLiteral("view_overlay"));
}

void CityController::viewDidLoad()
{
    setupViews();
    // Began maps to Started and Changed to Updated. Any other state counts as Finished, so an
    // interrupted drag also closes the card or settles it.
    Gestures::onPan(view_office, [this](Gestures::State state, QPointF t) {
        const Qt::GestureState s = state == Gestures::State::Began     ? Qt::GestureStarted
                                   : state == Gestures::State::Changed ? Qt::GestureUpdated
                                                                       : Qt::GestureFinished;
        hideOfficeView(s, t);
    });
    Gestures::onTap(view_money, [this] { showTopUpController(); });
    // The money badge follows every Game change, for example after a top-up.
    connect(&m_game, &Game::changed, this, &CityController::refreshMoney);
}

void CityController::setupViews()
{
    // The bottom overlay starts fully transparent. Neither overlay takes input, so taps reach the
    // map beneath.
    view_overlay->setGradient({Qt::transparent, QColor(0, 0, 0, 128)}, QPointF(0, 0), QPointF(0, 1));
    ui::setAlpha(view_overlay, 0);
    ui::setUserInteractionEnabled(view_overlay, false);
    view_overlay_top->setGradient({QColor(0, 0, 0, 153), Qt::transparent}, QPointF(0, 0), QPointF(0, 1));
    ui::setUserInteractionEnabled(view_overlay_top, false);

    view_money = new DataView(DataType::money, DataView::Style::Game, this);
    view_money->setObjectName(QStringLiteral("view_money"));
    view_subscribers = new DataView(DataType::subscribers, DataView::Style::Game, this);
    view_subscribers->setObjectName(QStringLiteral("view_subscribers"));
    ui::setUserInteractionEnabled(view_subscribers, false);
    // The subscribers badge is shown only when the story opened the map.
    view_subscribers->setVisible(m_openedByStory);
    refreshMoney();
    view_subscribers->setValue(m_game.subscribers());

    view_dialogs = new DialogsView(this);
    view_dialogs->setObjectName(QStringLiteral("view_dialogs"));
    connect(view_dialogs, &DialogsView::didTapLink, this, [this] { closeStoryView(); });

    // Garage is only the initial type. showOfficeOffer() reconfigures the card before each
    // slide-up.
    view_office = new OfficeOfferView(OfficeType::garage, m_game.office(), this);
    view_office->setObjectName(QStringLiteral("view_office"));
    connect(view_office, &OfficeOfferView::didTapRent, this, &CityController::rent);

    button_back->setObjectName(QStringLiteral("button_back"));
    button_back->setVisible(!m_openedByStory);
    // The badges, dialogs view and card were created after the button, so they stack above it.
    // raise() puts it back on top.
    button_back->raise();
    connect(button_back, &QAbstractButton::clicked, this, [this] { button_back_tapped(); });
}

void CityController::viewWillLayoutSubviews()
{
    // The scene is built on the first layout pass only. The rented office is set before load, so
    // the scene can mark it when it moves to the view.
    if (m_scene)
        return;
    m_scene = new City(this);
    m_scene->setRentedOffice(m_game.office());
    m_scene->load(QStringLiteral("City"));
    connect(m_scene, &City::didSelectOffice, this, &CityController::showOfficeOffer);
    view_scene->setScaleMode(SceneView::ScaleMode::AspectFill);
    view_scene->presentScene(m_scene);
}

void CityController::layoutSubviews()
{
    const int w = width();
    const QRect safe = safeArea();
    view_scene->setGeometry(rect());
    view_overlay->setGeometry(rect());
    view_overlay_top->setGeometry(0, 0, w, 150);
    // Two badges share the screen width, less 20 at each edge and a 30 gap. Example: a 390-wide
    // screen gives (390 - 70) / 2 = 160.
    const int badgeWidth = (Screen::mainScreenSize().width() - 70) / 2;
    if (view_money) {
        if (m_openedByStory) {
            view_money->setGeometry(20, safe.top() + 30, badgeWidth, 42);
            view_subscribers->setGeometry(w - 20 - badgeWidth, safe.top() + 30, badgeWidth, 42);
        } else {
            view_money->setGeometry(w - 20 - badgeWidth, safe.top() + 30, badgeWidth, 42);
        }
        // A 24×24 button, centred vertically on the money badge.
        button_back->setGeometry(20, view_money->geometry().center().y() - 12, 24, 24);
    }
    if (view_dialogs)
        view_dialogs->setGeometry(rect());
    // Skipped while the card's geometry is animating, or a layout pass would snap it mid-slide.
    if (view_office && !Animator::shared().isRunning(view_office, QStringLiteral("geometry")))
        layoutCard(m_cardShown, 0);
}

void CityController::layoutCard(bool shown, double seconds)
{
    const QRect safe = safeArea();
    const int cardWidth = width() - 32;
    const int cardHeight = view_office->heightFor(cardWidth);
    // QRect::bottom() is one less than the edge, hence the +1. Shown, the card sits 16 above the
    // safe bottom. Hidden, it sits a full screen height below it. Example: safe bottom 799 gives a
    // bottom of 784 when shown.
    const int bottom = shown ? safe.bottom() + 1 - 16 : safe.bottom() + 1 + Screen::mainScreenSize().height();
    const QRect target(16, bottom - cardHeight, cardWidth, cardHeight);
    // A zero or negative time places the card at once.
    if (seconds <= 0)
        view_office->setGeometry(target);
    else
        ui::animateGeometry(view_office, target, seconds);
}

void CityController::viewDidAppear(bool)
{
    // In story mode the passage appears after 0.5 s, and the markers only start when the story
    // view closes. Otherwise the markers start at once.
    if (m_openedByStory)
        Animator::shared().after(this, 0.5, [this] { checkMentorDialog(); });
    else if (m_scene)
        m_scene->animateMarkers();
}

void CityController::checkMentorDialog()
{
    const Level* level = m_game.currentPassage();
    if (!level)
        return;
    // The overlay darkens only when the mentor speaks the passage text.
    ui::animateAlpha(view_overlay, Mentor::speaks(level->text) ? 1 : 0, 0.5);
    view_dialogs->showPassage(*level, m_game.company());
}

void CityController::closeStoryView()
{
    ui::animateAlpha(view_overlay, 0, 0.3);
    if (m_scene)
        m_scene->animateMarkers();
    view_dialogs->hidePassage();
}

void CityController::showOfficeOffer(OfficeType type)
{
    if (m_renting)
        return;
    view_office->configure(type, m_game.office());
    m_cardShown = true;
    // Clears at once any transform left by an earlier drag, so the slide works on geometry alone.
    ui::animateTransform(view_office, QTransform(), 0);
    layoutCard(true, slideSeconds);
    ui::animateAlpha(view_overlay, 1, slideSeconds);
}

void CityController::hideOfficeView(Qt::GestureState state, const QPointF& translation)
{
    if (m_renting)
        return;
    const qreal y = translation.y();
    // While dragging, only the transform moves the card, and only downwards. The geometry is left
    // for the release.
    if (state != Qt::GestureFinished) {
        if (y >= 0) // the card follows the finger down, never up
            ui::setTransform(view_office, QTransform::fromTranslate(0, y));
        return;
    }
    // At 80 pixels or more the card closes and the map's panning is re-enabled.
    if (y >= dragToClose) {
        if (m_scene)
            m_scene->isDisabled = false;
        m_cardShown = false;
        layoutCard(false, slideSeconds);
        ui::animateAlpha(view_overlay, 0, slideSeconds);
    } else {
        // Not far enough, or back up: it settles in its place.
        layoutCard(true, slideSeconds);
        ui::animateAlpha(view_overlay, 1, slideSeconds);
    }
    // The drag offset eases back to none in both branches, alongside the geometry slide.
    ui::animateTransform(view_office, QTransform(), slideSeconds);
}

void CityController::rent(OfficeType type)
{
    if (m_renting)
        return; // a rent is taken once
    // The debit, the office and the story's follow-up are saved at the tap,
    // together: quitting during the flight that follows loses none of them.
    const RentRules::Rent outcome = m_game.rent(type, m_openedByStory);
    // Short funds leave everything unchanged and the card open, and push the top-up screen.
    if (outcome.outcome == RentRules::Rent::Outcome::Short) {
        m_navigator.pushTopUp(this, true);
        return;
    }
    // From here the screen stays locked until it is dismissed.
    m_renting = true;
    refreshMoney();
    button_back->setEnabled(false);
    m_cardShown = false;
    layoutCard(false, slideSeconds);
    ui::animateAlpha(view_overlay, 0, slideSeconds);
    // Timeline: the flight starts 0.5 s after the tap and lasts 1.5 s, and the signal and dismiss
    // follow 1.2 s after that start. The screen closes 1.7 s after the tap, 0.3 s before the
    // flight ends. followUp is captured by value for the inner callback.
    Animator::shared().after(this, 0.5, [this, type, followUp = outcome.followUp] {
        if (m_scene)
            m_scene->focus(type);
        Animator::shared().after(this, 1.2, [this, type, followUp] {
            emit didChoseOffice(type, followUp);
            dismiss(true);
        });
    });
}

void CityController::showTopUpController()
{
    m_navigator.pushTopUp(this, false);
}

void CityController::refreshMoney()
{
    view_money->setValue(m_game.money());
}

void CityController::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the offer card first, as dragging it down does; with no
    // card up it is the back button's (the window's Esc).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_cardShown && !m_renting) {
        // Reuses the drag-release path at exactly dragToClose, so the close branch is taken.
        hideOfficeView(Qt::GestureFinished, QPointF(0, dragToClose));
        event->accept();
        return;
    }
    // Other keys, and Esc with no card up or during a rent, go to Screen.
    Screen::keyPressEvent(event);
}

void CityController::button_back_tapped()
{
    // Back does nothing once a rent has started, since its own dismiss is pending.
    if (m_renting)
        return;
    dismiss(true);
}
