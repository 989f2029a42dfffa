/*
 * Runs the game screen: a SceneView with the Office scene sits at the back, under a top gradient,
 * a dimming overlay, the story's DialogsView, the header buttons, the money and subscriber badges,
 * a member card, a swipe hint and a rating pop-up. A tapped story answer goes through StoryRules
 * in didTapLink, and showOutcome turns the result into a pushed shop, hiring or city map screen,
 * or hides the story so the office can be tapped. m_step is bumped at each step, and every delayed
 * callback compares the value it captured with it, so callbacks left from an earlier step do
 * nothing. Follow-ups handed back by pushed screens wait in m_pendingFollowUp until viewDidAppear
 * finds this screen on top again.
 */
#include "OfficeController.h"

#include "CityController.h"
#include "Office.h"
#include "UIRatingView.h"
#include "widgets/DataView.h"
#include "platform/services/RemoteSwitch.h"
#include "bank/UITopUpController.h"
#include "core/Game.h"
#include "core/HiringRules.h"
#include "hiring/MemberView.h"
#include "hiring/TeamController.h"
#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/services/ExternalLinks.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapHold.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"
#include "shop/ShopController.h"
#include "core/Level.h"
#include "core/Mentor.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "story/DialogsView.h"

#include <QKeyEvent>

namespace {

// Seconds for fading the dimming overlay in or out, used by every overlay fade except the member
// card's.
constexpr double overlaySeconds = 0.5;

// The story view shows the passage the story is on; an unknown one leaves it
// as it was.
void showCurrentPassage(DialogsView* dialogs, const Game& game)
{
    if (const Level* level = game.currentPassage())
        dialogs->showPassage(*level, game.company());
}

} // namespace

OfficeController::Screens& OfficeController::screens()
{
    // A function-local static, built on first call and shared by every instance; its factories
    // such as otherGames and openUrl may be empty, so callers check them before use.
    static Screens registry;
    return registry;
}

// The child widgets take this as parent, so Qt deletes them with the screen; the badges, rating
// view and dialogs are built later in setupViews, and the title shows the localized "woah" text
// until a company name is known.
OfficeController::OfficeController(Game& game, QWidget* parent)
    : Screen(parent), view_scene(new SceneView(this)),
      label_name(new Label(Strings::localized(QStringLiteral("woah")), Fonts::bold(18), Qt::white, this)),
      label_status(new Label(Strings::localized(QStringLiteral("status")) + QLatin1Char(' ') +
                                 Strings::localized(QStringLiteral("status_good")),
                             Fonts::bold(14), Qt::white, this)),
      button_home(new ImageButton(QStringLiteral("images_button_home"), this)),
      button_restart(new ImageButton(QStringLiteral("images_button_rewind"), this)),
      button_shop(new ImageButton(QStringLiteral("images_button_cart"), this)),
      button_relocate(new ImageButton(QStringLiteral("images_button_relocate"), this)),
      view_money(nullptr), view_subscribers(nullptr), view_zavOverlay(nullptr), stackView_swipe(nullptr),
      view_rating(nullptr), m_game(game)
{
    // In this order, each above the one before.
    view_overlay = new View(this);
    view_overlay_bottom = new View(this);
    view_zavOverlay = new View(this);
    view_zavOverlay->setObjectName(QStringLiteral("view_zavOverlay"));
    stackView_swipe = new QWidget(this);
    stackView_swipe->setObjectName(QStringLiteral("stackView_swipe"));
    setObjectName(QStringLiteral("game"));
    view_scene->setObjectName(QStringLiteral("view_scene"));
    label_name->setObjectName(QStringLiteral("label_name"));
    label_status->setObjectName(QStringLiteral("label_status"));
    view_overlay->setObjectName(QStringLiteral("view_overlay"));
    view_overlay_bottom->setObjectName(QStringLiteral("view_overlay_bottom"));
}

OfficeController::~OfficeController() = default;

void OfficeController::viewDidLoad()
{
    // setupViews must run first: onTap below needs view_money, which setupViews creates, and
    // refreshBadges dereferences the badges.
    setupViews();
    RemoteSwitch::shared().fetchInitialization();
    // Down hides the story and shows the office, up brings the story back; hideContent and
    // displayContent both do nothing while the member card is up.
    Gestures::onSwipe(this, Gestures::Direction::Down, [this] { hideContent(); });
    Gestures::onSwipe(this, Gestures::Direction::Up, [this] { displayContent(); });
    // A tap on the money badge opens top-up with insufficientFunds false, unlike the story's
    // top-up outcomes.
    Gestures::onTap(view_money, [this] { showTopUpController(false); });
    // A step played on any screen over this one (a purchase, a rent, a
    // hire) shows in the badges at once.
    connect(&m_game, &Game::changed, this, &OfficeController::refreshBadges);
}

void OfficeController::setupViews()
{
    // Back to front, as the screen is layered.
    view_scene->lower();
    view_overlay->setGradient({Color::hex(0x08090D, 0.6), Qt::transparent}, QPointF(0, 0), QPointF(0, 1));
    // The top gradient takes no input, so taps pass through it to the scene.
    ui::setUserInteractionEnabled(view_overlay, false);
    view_zavOverlay->setBackgroundColor(QColor(0, 0, 0, 128));
    // The dimming overlay starts fully transparent; fadeZavOverlay brings it to full alpha while
    // the mentor speaks.
    ui::setAlpha(view_zavOverlay, 0);
    view_zavOverlay->raise();

    // Created after the overlay is raised, so the story panel stacks above the dimming.
    view_dialogs = new DialogsView(this);
    view_dialogs->setObjectName(QStringLiteral("view_dialogs"));
    connect(view_dialogs, &DialogsView::didTapLink, this, &OfficeController::didTapLink);

    // Raised after the dialogs so the header buttons stay tappable over the story panel.
    for (ImageButton* button : {button_home, button_relocate, button_shop, button_restart})
        button->raise();
    button_home->setObjectName(QStringLiteral("button_home"));
    button_restart->setObjectName(QStringLiteral("button_restart"));
    button_shop->setObjectName(QStringLiteral("button_shop"));
    button_relocate->setObjectName(QStringLiteral("button_relocate"));
    connect(button_home, &QAbstractButton::clicked, this, [this] { button_home_tapped(); });
    connect(button_restart, &QAbstractButton::clicked, this, [this] { button_restart_tapped(); });
    connect(button_shop, &QAbstractButton::clicked, this, [this] { button_shop_tapped(); });
    connect(button_relocate, &QAbstractButton::clicked, this, [this] { button_relocate_tapped(); });
    label_name->raise();
    label_status->raise();
    // Without a company the title keeps its starting text.
    if (const auto company = m_game.company())
        label_name->setText(*company);
    // Any stored office, even one this version does not know, can be moved out of.
    button_relocate->setVisible(StorageManager::shared().office().has_value());

    view_money = new DataView(DataType::money, DataView::Style::Game, this);
    view_money->setObjectName(QStringLiteral("view_money"));
    view_subscribers = new DataView(DataType::subscribers, DataView::Style::Game, this);
    view_subscribers->setObjectName(QStringLiteral("view_subscribers"));
    ui::setUserInteractionEnabled(view_subscribers, false);
    // Safe only here and later, since refreshBadges uses both badges without a null check.
    refreshBadges();

    view_member = new MemberView(this);
    connect(view_member, &MemberView::didTapDismiss, this, &OfficeController::onDidDismissMember);
    connect(view_member, &MemberView::didTapReplace, this, &OfficeController::onDidReplaceMember);
    view_member->raise();

    // A vertical gradient from transparent to dark behind the swipe hint, hidden until
    // showSwipeHint fades it in.
    view_overlay_bottom->setGradient({Qt::transparent, Color::hex(0x0C0E16)}, QPointF(0, 0), QPointF(0, 1));
    ui::setAlpha(view_overlay_bottom, 0);
    ui::setUserInteractionEnabled(view_overlay_bottom, false);
    view_overlay_bottom->raise();

    auto* swipeIcon = new ImageView(QStringLiteral("images_icon_swipeUp"), Images::ContentMode::AspectFit, stackView_swipe);
    swipeIcon->setObjectName(QStringLiteral("swipe_icon"));
    auto* swipeLabel = new Label(QStringLiteral("Swipe up to Continue"), Fonts::bold(16), Qt::white, stackView_swipe);
    swipeLabel->setObjectName(QStringLiteral("swipe_label"));
    swipeLabel->setAlignment(Qt::AlignCenter);
    // The hint starts invisible and takes no taps; showSwipeHint and hideSwipeHint fade it.
    ui::setAlpha(stackView_swipe, 0);
    ui::setUserInteractionEnabled(stackView_swipe, false);
    stackView_swipe->raise();

    // Stays hidden until a story Apply tap asks for a rating.
    view_rating = new UIRatingView(this);
    view_rating->setObjectName(QStringLiteral("view_rating"));
    connect(view_rating, &UIRatingView::didRate, this, &OfficeController::onDidRate);
    view_rating->setHidden(true);
    view_rating->raise();
}

void OfficeController::viewWillLayoutSubviews()
{
    // The scene is built lazily on the first layout, so every other use of scene checks it for
    // null.
    if (!scene)
        loadScene();
}

void OfficeController::loadScene()
{
    scene = new Office(m_game, this);
    // A failed load is only logged: the Office object, its connections and its presentation below
    // all go ahead.
    if (!scene->load(QStringLiteral("Office")))
        qCCritical(lcGame) << "the office scene could not be loaded; the game screen shows no office";
    connect(scene, &Office::didTapComputer, this, &OfficeController::openComputerShop);
    // The hint is hidden before hiring opens or the card comes up, so it does not show over them.
    connect(scene, &Office::didTapHire, this, [this] {
        hideSwipeHint();
        openHiring();
    });
    connect(scene, &Office::didTapEmployee, this, [this](Team member) {
        hideSwipeHint();
        view_member->configure(member, HiringRules::resumeOf(member));
        showMemberView();
    });
    // AspectFill scales the scene to cover the whole view, cropping what overflows.
    view_scene->setScaleMode(SceneView::ScaleMode::AspectFill);
    view_scene->presentScene(scene);
}

void OfficeController::layoutSubviews()
{
    const QRect safe = safeArea();
    const int w = width();
    view_scene->setGeometry(rect());
    view_overlay->setGeometry(0, 0, w, 250);
    view_zavOverlay->setGeometry(rect());
    if (view_dialogs)
        view_dialogs->setGeometry(rect());
    button_home->setGeometry(18, safe.top() + 24, 24, 24);
    const int homeCentre = button_home->geometry().center().y();
    const int nameHeight = label_name->sizeHint().height();
    const int statusHeight = label_status->sizeHint().height();
    // The name and status labels are stacked and centred on the Home button; e.g. safe top 20 puts
    // Home at y 44, centre (44+67)/2 = 55, and with heights 22 and 18 the stack starts at 55 - 20
    // = 35.
    const int stackTop = homeCentre - (nameHeight + statusHeight) / 2;
    // right() is the last pixel column, so right()+1 is Home's right edge (18+24 = 42) and the
    // labels start 14 further, at 56; their width leaves 150 for the buttons on the right.
    const int labelLeft = button_home->geometry().right() + 1 + 14;
    label_name->setGeometry(labelLeft, stackTop, w - labelLeft - 150, nameHeight);
    label_status->setGeometry(labelLeft, stackTop + nameHeight, w - labelLeft - 150, statusHeight);
    // relocate, shop, restart from left to right, against the right edge.
    int x = w - 20 - 24;
    for (ImageButton* button : {button_restart, button_shop, button_relocate}) {
        button->setGeometry(x, homeCentre - 12, 24, 24);
        x -= 24 + 20;
    }
    if (view_money) {
        // Sized from the main screen's width, not this widget's: (390-70)/2 = 160, so 20 + 160 +
        // 30 gap + 160 + 20 fills 390.
        const int badgeWidth = (Screen::mainScreenSize().width() - 70) / 2;
        const int badgeTop = stackTop + nameHeight + statusHeight + 12;
        view_money->setGeometry(20, badgeTop, badgeWidth, 42);
        view_subscribers->setGeometry(w - 20 - badgeWidth, badgeTop, badgeWidth, 42);
    }
    // While the card's geometry animation runs the layout leaves it alone; snapping it here would
    // cut the slide short.
    if (view_member && !Animator::shared().isRunning(view_member, QStringLiteral("geometry")))
        layoutMemberView(isMemberViewActive, 0);
    view_overlay_bottom->setGeometry(0, height() - 200, w, 200);
    // safe.bottom()+1 is the safe area's lower edge, so the 68-high hint ends 36 above it, centred
    // horizontally.
    stackView_swipe->setGeometry((w - 220) / 2, safe.bottom() + 1 - 36 - 68, 220, 68);
    if (auto* icon = stackView_swipe->findChild<QWidget*>(QStringLiteral("swipe_icon")))
        icon->setGeometry(92, 0, 36, 36);
    if (auto* label = stackView_swipe->findChild<QWidget*>(QStringLiteral("swipe_label")))
        label->setGeometry(0, 44, 220, 24);
    if (view_rating)
        view_rating->setGeometry(rect());
}

void OfficeController::viewDidAppear(bool)
{
    // isAnimated limits this setup to the first appearance; coming back from a shop or hiring
    // screen only re-enables answers and shows any pending follow-up.
    if (!isAnimated) {
        if (scene)
            scene->isDisabled = true;
        showCurrentPassage(view_dialogs, m_game);
        dimForCurrentPassage();
        // Brought up at a hiring passage (a relaunch, Home then Play), the
        // passage's way on is the hire button, as when the story got there.
        showHireButtonIfOffered();
        isAnimated = true;
    }
    // Answers are re-enabled on every appearance, since the tap that pushed another screen
    // disabled them.
    setAnswersEnabled(true);
    applyPendingFollowUp();
}

void OfficeController::setAnswersEnabled(bool enabled)
{
    // Rows stop taking taps as soon as a step starts, so a second tap while
    // the panel changes can never pick an answer of the next passage.
    if (view_dialogs)
        view_dialogs->setAnswersEnabled(enabled);
}

void OfficeController::push(Screen* screen)
{
    NavigationController* nav = navigationController();
    if (!nav || !screen) {
        delete screen;
        return;
    }
    nav->push(screen, true);
}

void OfficeController::didTapLink(int index)
{
    // The tap and the link it applies are one step, saved together.
    const StoryRules::Step step = StoryRules::answer(index);
    const StoryRules::Tap& tap = step.tap;
    // An ignored tap returns before answers are disabled and before m_step changes, so it leaves
    // everything as it was.
    if (tap.kind == StoryRules::Tap::Kind::Ignored)
        return;
    setAnswersEnabled(false);
    // Bumping m_step voids every delayed callback still waiting from the previous step.
    ++m_step;
    switch (tap.kind) {
    case StoryRules::Tap::Kind::Ignored:
        return;
    case StoryRules::Tap::Kind::StartOver:
        startOver();
        return;
    case StoryRules::Tap::Kind::MoreGames:
        // With no factory nothing is pushed, and rows are re-enabled so the player can pick
        // another answer.
        if (screens().otherGames)
            push(screens().otherGames());
        else
            setAnswersEnabled(true);
        return;
    case StoryRules::Tap::Kind::TopUp:
        showTopUpController(true);
        return;
    case StoryRules::Tap::Kind::Apply:
        // The rating pop-up comes up over the screen before the outcome is shown.
        if (tap.showRating) {
            view_rating->setHidden(false);
            view_rating->raise();
            view_rating->animateIn(0.3);
        }
        if (step.applied)
            showOutcome(*step.applied);
        return;
    }
}

void OfficeController::apply(const Link& link)
{
    // Applies the link and shows its outcome without bumping m_step or touching the answer rows.
    showOutcome(StoryRules::apply(link));
}

void OfficeController::dimForCurrentPassage()
{
    // The overlay dims when the mentor speaks in the passage's text and clears otherwise; with no
    // passage it stays as it was.
    if (const Level* level = m_game.currentPassage())
        fadeZavOverlay(Mentor::speaks(level->text));
}

void OfficeController::fadeZavOverlay(bool mentorSpeaks)
{
    ui::animateAlpha(view_zavOverlay, mentorSpeaks ? 1 : 0, overlaySeconds);
}

void OfficeController::showOutcome(const StoryRules::Applied& applied)
{
    using Kind = StoryRules::Applied::Kind;
    // Nothing returns before the overlay fade, so the screen keeps its state.
    if (applied.kind == Kind::Nothing)
        return;
    fadeZavOverlay(applied.mentorSpeaks);
    // Delayed callbacks capture this value; if another step starts before their delay ends, the
    // comparison fails and they do nothing.
    const quint64 step = m_step;
    switch (applied.kind) {
    case Kind::Nothing:
        return;
    case Kind::Shop:
        pushShop(applied.shopIndex, true);
        return;
    case Kind::CityMap:
        presentCityMap(true);
        return;
    case Kind::Brand:
        if (const auto company = m_game.company())
            label_name->setText(*company);
        // The story and dimming go while the logo plays; the mentor flag is passed on so
        // showDialogsAfterLogo can dim again when the story returns.
        fadeZavOverlay(false);
        hideViews();
        Animator::shared().after(this, logoDelay,
                                 [this, step, mentor = applied.mentorSpeaks] { showCompanyLogotype(step, mentor); });
        return;
    case Kind::Hiring:
        hideViews();
        // The hire button appears after the delay only if no other step has started and the scene
        // exists.
        Animator::shared().after(this, hireButtonDelay, [this, step] {
            if (step == m_step && scene)
                scene->showHireButton();
        });
        return;
    case Kind::TopUp:
        showTopUpController(true);
        return;
    case Kind::Plain:
        // A plain outcome only refreshes the badges and puts the new passage on screen.
        refreshBadges();
        storyComesBack();
        return;
    }
}

void OfficeController::storyComesBack()
{
    // The story is on screen again (after a follow-up the office may have
    // been showing): the office stops taking taps and its badges go.
    if (scene && !scene->isDisabled) {
        scene->isDisabled = true;
        scene->hideNameBadges();
    }
    showCurrentPassage(view_dialogs, m_game);
}

void OfficeController::showCompanyLogotype(quint64 step, bool mentorSpeaks)
{
    // Each link of the logo chain (logo, then a delay, then the story) checks the step again, so a
    // later step or a start over stops the chain.
    if (step != m_step || !scene)
        return;
    scene->showCompanyLogotype([this, step, mentorSpeaks] {
        Animator::shared().after(this, dialogsAfterLogoDelay,
                                 [this, step, mentorSpeaks] { showDialogsAfterLogo(step, mentorSpeaks); });
    });
}

void OfficeController::showDialogsAfterLogo(quint64 step, bool mentorSpeaks)
{
    if (step != m_step)
        return;
    fadeZavOverlay(mentorSpeaks);
    if (scene)
        scene->isDisabled = true;
    showCurrentPassage(view_dialogs, m_game);
}

void OfficeController::refreshBadges()
{
    // Both badges are used without a null check, so this must not run before setupViews has built
    // them.
    view_money->setValue(m_game.money());
    view_subscribers->setValue(m_game.subscribers());
}

void OfficeController::hideViews()
{
    // The reverse of showViews: the office takes taps and shows name badges while the story and
    // dimming go.
    if (scene) {
        scene->isDisabled = false;
        scene->showNameBadges();
    }
    view_dialogs->hidePassage();
    ui::animateAlpha(view_zavOverlay, 0, overlaySeconds);
}

void OfficeController::showViews()
{
    if (scene) {
        scene->isDisabled = true;
        scene->hideNameBadges();
    }
    showCurrentPassage(view_dialogs, m_game);
    hideSwipeHint();
    dimForCurrentPassage();
}

void OfficeController::hideContent()
{
    // Ignored while the card is up, so a swipe does not change what lies under it.
    if (isMemberViewActive)
        return;
    hideViews();
    // The old timer is cancelled first so repeated swipes leave one pending hint; its id is kept
    // so hideSwipeHint can cancel it.
    Animator::shared().cancel(m_swipeHint);
    m_swipeHint = Animator::shared().after(this, swipeHintDelay, [this] { showSwipeHint(); });
}

void OfficeController::displayContent()
{
    if (isMemberViewActive)
        return;
    hideSwipeHint();
    showViews();
}

void OfficeController::showSwipeHint()
{
    ui::animateAlpha(view_overlay_bottom, 1, 0.3);
    ui::animateAlpha(stackView_swipe, 1, 0.3);
    // Set before the bob starts, since each half checks it to decide whether to start the next.
    m_swipeHintShown = true;
    bobSwipeHint(true);
}

void OfficeController::bobSwipeHint(bool up)
{
    // Each half of the bob starts the other when it ends, until the hint is
    // hidden. The hint owns the animation, so it ends with the screen, and
    // the completion holds nothing that could keep anything alive.
    ui::animateTransform(stackView_swipe, up ? QTransform::fromTranslate(0, -10) : QTransform(), 1.5,
                         [self = QPointer<OfficeController>(this), up](bool finished) {
                             // An interrupted animation, a destroyed controller (QPointer turned
                             // null) or a hidden hint ends the chain.
                             if (finished && self && self->m_swipeHintShown)
                                 self->bobSwipeHint(!up);
                         });
}

void OfficeController::hideSwipeHint()
{
    // Clearing the flag stops the bob at the end of its current half; once the fade ends the
    // offset is reset at once, so the next showing starts from rest.
    Animator::shared().cancel(m_swipeHint);
    m_swipeHint = 0;
    m_swipeHintShown = false;
    ui::animateAlpha(view_overlay_bottom, 0, 0.3);
    ui::animateAlpha(stackView_swipe, 0, 0.3, [hint = QPointer<QWidget>(stackView_swipe)](bool) {
        if (hint)
            ui::animateTransform(hint, QTransform(), 0);
    });
}

void OfficeController::showTopUpController(bool insufficientFunds)
{
    // Story outcomes pass true; the money badge passes false.
    UITopUpController::pushOn(this, m_game, insufficientFunds);
}

void OfficeController::openComputerShop()
{
    pushShop(ShopCategories::computers, false);
}

void OfficeController::pushShop(int category, bool fromGameScreen)
{
    // A second tap while the first shop slides in opens nothing.
    if (NavigationController* nav = navigationController(); nav && nav->top() != this)
        return;
    auto* shop = new ShopController(m_game);
    shop->activeIndex = category;
    shop->fromGameScreen = fromGameScreen;
    // A shop opened by the story reports its purchase with a follow-up to store; one opened from
    // the cart button or a desk only refreshes badges and computers.
    if (fromGameScreen)
        connect(shop, &ShopController::purchased, this, &OfficeController::onDidPurchaseProduct);
    else
        connect(shop, &ShopController::purchased, this, [this] { officeBought(); });
    push(shop);
}

void OfficeController::openHiring()
{
    // The office takes taps again while hiring is open.
    if (scene)
        scene->isDisabled = false;
    pushHiring(true, HiringRules::nextKindToHire());
}

void OfficeController::pushHiring(bool fromGameScreen, Teams kind)
{
    // A second tap while the first hiring screen slides in opens nothing.
    NavigationController* nav = navigationController();
    if (nav && nav->top() != this)
        return;
    auto* hiring = new TeamController(m_game, kind, fromGameScreen);
    // From the story the hire may carry a follow-up; otherwise it replaces the member shown on the
    // card.
    if (fromGameScreen)
        connect(hiring, &TeamController::didHireTeam, this, &OfficeController::onDidHireTeam);
    else
        connect(hiring, &TeamController::didHireTeam, this, &OfficeController::onDidHireReplacement);
    push(hiring);
}

void OfficeController::layoutMemberView(bool shown, double seconds)
{
    const QRect safe = safeArea();
    const int cardWidth = width() - 32;
    const int cardHeight = view_member->heightFor(cardWidth);
    // Shown, the card ends 16 above the safe bottom; hidden, it ends half a screen plus 50 below
    // it, e.g. 800 + 844/2 + 50 = 1272, well off screen.
    const int bottom = shown ? safe.bottom() + 1 - 16
                             : safe.bottom() + 1 + Screen::mainScreenSize().height() / 2 + 50;
    const QRect target(16, bottom - cardHeight, cardWidth, cardHeight);
    // Zero or negative seconds set the frame at once, as layoutSubviews asks.
    if (seconds <= 0)
        view_member->setGeometry(target);
    else
        ui::animateGeometry(view_member, target, seconds);
}

void OfficeController::showMemberView()
{
    // Set first, so swipes are ignored and layoutSubviews keeps the card in place.
    isMemberViewActive = true;
    hideSwipeHint();
    if (scene)
        scene->isDisabled = true;
    layoutMemberView(true, memberViewSeconds);
    // The card's own duration is used to darken the office behind it.
    ui::animateAlpha(view_zavOverlay, 1, memberViewSeconds);
}

void OfficeController::hideMemberView()
{
    // The card slides down from under the pointer, its Replace button
    // first: the next click of a double click on Dismiss must not land on it.
    TapHold::hold(view_member, memberViewSeconds);
    // The flag and scene are released at once, while the card still slides out.
    isMemberViewActive = false;
    if (scene)
        scene->isDisabled = false;
    layoutMemberView(false, memberViewSeconds);
    ui::animateAlpha(view_zavOverlay, 0, memberViewSeconds);
}

void OfficeController::onDidDismissMember()
{
    hideMemberView();
    // The story stays hidden while the card is up, so dismissing it brings back the hint to swipe
    // up.
    showSwipeHint();
}

void OfficeController::onDidReplaceMember(Team member)
{
    // Opens hiring for the member's kind outside the story, so onDidHireReplacement handles the
    // result.
    pushHiring(false, HiringRules::kindOf(member));
}

void OfficeController::onDidHireReplacement(Teams, int, const QString& identifier)
{
    if (scene)
        scene->updateEmployees();
    // A replacement made while the story waits at a hiring passage leaves
    // that passage's hire button where it was.
    showHireButtonIfOffered();
    refreshBadges();
    // The card stays up; it now tells about whoever took the desk.
    if (const auto member = Team::fromRawValue(identifier))
        view_member->configure(*member, HiringRules::resumeOf(*member));
}

void OfficeController::presentCityMap(bool fromGameScreen)
{
    if (presentedScreen())
        return; // one map at a time; a follow-up map waits for this one to go
    auto* map = new CityController(m_game);
    map->fromGameScreen = fromGameScreen;
    connect(map, &CityController::didChoseOffice, this,
            [this, fromGameScreen](OfficeType office, const std::optional<StoryRules::Applied>& followUp) {
                if (fromGameScreen) {
                    onDidChoseOffice(office, followUp);
                } else {
                    if (scene)
                        scene->applyOfficeType();
                    hideViews();
                }
            });
    // The map gets its own navigation controller, presented full screen with a cross-dissolve.
    auto* nav = new NavigationController(map);
    nav->modalTransitionStyle = TransitionStyle::CrossDissolve;
    nav->modalPresentationStyle = PresentationStyle::FullScreen;
    present(nav, true);
}

void OfficeController::applyPendingFollowUp()
{
    // The follow-up was saved with the step that led to it; here it is only
    // shown, once this screen is on top again.
    if (!m_pendingFollowUp || Screen::topMost(navigationController()) != this)
        return;
    // std::exchange clears the stored follow-up before it is shown, so it is shown once even if
    // showing it leads back here.
    const StoryRules::Applied applied = *std::exchange(m_pendingFollowUp, std::nullopt);
    // Counts as a new step, so callbacks of the step that led here are dropped.
    ++m_step;
    showOutcome(applied);
    // The panel always shows the passage the story is on, even when the
    // player must top up before its changes count.
    if (applied.kind == StoryRules::Applied::Kind::TopUp)
        storyComesBack();
}

void OfficeController::setPendingFollowUp(const std::optional<StoryRules::Applied>& followUp)
{
    // An empty or Nothing follow-up never replaces one already stored.
    if (followUp && followUp->kind != StoryRules::Applied::Kind::Nothing)
        m_pendingFollowUp = followUp;
}

void OfficeController::officeBought()
{
    refreshBadges();
    if (scene) {
        // With no computer tier the desks keep what they show.
        if (const auto tier = m_game.computerTier())
            scene->setComputers(*tier);
    }
}

void OfficeController::onDidPurchaseProduct(const Product&, const std::optional<StoryRules::Applied>& followUp)
{
    officeBought();
    setPendingFollowUp(followUp);
}

void OfficeController::onDidChoseOffice(OfficeType, const std::optional<StoryRules::Applied>& followUp)
{
    if (scene)
        scene->applyOfficeType();
    // Once an office is chosen it can be moved out of, so relocate shows.
    button_relocate->setVisible(true);
    setPendingFollowUp(followUp);
}

void OfficeController::onDidHireTeam(Teams, int, const QString&, const std::optional<StoryRules::Applied>& followUp)
{
    if (scene) {
        scene->updateEmployees();
        // A hire made for the story removes the button that offered it; showHireButtonIfOffered
        // puts it back for later hiring passages.
        scene->hideHireButton();
    }
    refreshBadges();
    hideSwipeHint();
    setPendingFollowUp(followUp);
}

void OfficeController::showHireButtonIfOffered()
{
    if (scene && HiringRules::offersHire())
        scene->showHireButton();
}

void OfficeController::onDidRate(int stars)
{
    view_rating->dismiss();
    // Hidden only after the delay, so the dismiss animation can play first.
    Animator::shared().after(this, ratingHideDelay, [this] { view_rating->setHidden(true); });
    // Only ratings above 3 open the store page, and an empty page opens nothing.
    if (stars > 3) {
        // The store page is where a player leaves a review here.
        const QString page = AppConfig::shared().storeUrl(QStringLiteral("brimvale"));
        if (!page.isEmpty())
            ExternalLinks(AppConfig::shared().supportEmail(), screens().openUrl).openUrl(QUrl(page));
    }
}

void OfficeController::startOver()
{
    // The step is bumped and the follow-up dropped before the reset, so nothing waiting from the
    // old run fires into the new one.
    ++m_step;
    m_pendingFollowUp.reset();
    StoryRules::startOver();
    refreshBadges();
    hideSwipeHint();
    if (isMemberViewActive)
        hideMemberView();
    label_name->setText(Strings::localized(QStringLiteral("woah")));
    button_relocate->setVisible(false);
    if (scene) {
        // The story is on screen again, so the office stops taking taps.
        scene->isDisabled = true;
        scene->updateEmployees();
        scene->hideLogotypes();
        // Each computer node is hidden directly, leaving the desks empty.
        for (SpriteNode* computer : scene->computerNodes())
            computer->setHidden(true);
        scene->applyOfficeType();
        scene->hideHireButton();
    }
    // After hiding the button it comes back if the first passage offers a hire.
    showHireButtonIfOffered();
    showCurrentPassage(view_dialogs, m_game);
    dimForCurrentPassage();
}

void OfficeController::keyPressEvent(QKeyEvent* event)
{
    // Esc closes what lies over the game screen first, as its own control
    // would: the rating pop-up, then the member card. Only with neither up
    // does it go Home, as the window's Esc does for a screen that ignores it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (view_rating && !view_rating->isHidden()) {
            view_rating->closeWithoutRating();
            event->accept();
            return;
        }
        if (isMemberViewActive) {
            onDidDismissMember();
            event->accept();
            return;
        }
    }
    // Every other key, and Esc with nothing open, goes to the base screen.
    Screen::keyPressEvent(event);
}

void OfficeController::button_home_tapped()
{
    // Without a navigation controller Home does nothing.
    if (NavigationController* nav = navigationController())
        nav->pop(true);
}

void OfficeController::button_restart_tapped()
{
    // Start over asks first; QPointer keeps the action from touching a screen already gone, and
    // Cancel has no action.
    Alert::show(Strings::localized(QStringLiteral("alert_startOver_title")),
                Strings::localized(QStringLiteral("alert_startOver_subtitle")),
                QList<AlertAction>{{Strings::localized(QStringLiteral("startOver")), AlertAction::Style::Default,
                                    [self = QPointer<OfficeController>(this)] {
                                        if (self)
                                            self->startOver();
                                    }},
                                   {Strings::localized(QStringLiteral("alert_cancel")), AlertAction::Style::Cancel, {}}});
}

void OfficeController::button_shop_tapped()
{
    // The cart opens computers outside the story, as a desk tap does.
    pushShop(ShopCategories::computers, false);
}

void OfficeController::button_relocate_tapped()
{
    // A map opened by this button carries no follow-up; it only moves the office.
    presentCityMap(false);
}
