/*
 * Builds and drives the main menu: a scene view showing the Menu street under a gradient overlay,
 * the logotype, a wrapping subtitle and a column of MenuButtons anchored to the safe bottom.
 * viewDidLoad decides review mode once and builds the buttons from it. The street is created
 * lazily before the first layout, and paused whenever the screen is not visible. Taps arrive at
 * didTap, which pushes a game screen or the other-games screen onto the navigation controller, or
 * opens the support mail through ExternalLinks. One Game and one TopUpNavigator are made with the
 * menu and handed to every game screen it makes.
 */
#include "MainMenuController.h"

#include "platform/services/RemoteConfiguration.h"
#include "Menu.h"
#include "OtherGamesController.h"
#include "bank/TopUpNavigator.h"
#include "core/Game.h"
#include "game/OfficeController.h"
#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/scene/SceneView.h"

#include <algorithm>

namespace {

constexpr QSize logotypeSize{232, 96};
constexpr int logotypeTop = 130;
constexpr int subtitleGap = 10;
constexpr int subtitleMargin = 32;
constexpr int buttonsInset = 20;
constexpr int buttonsBottom = 20;

} // namespace

MainMenuController::MainMenuController(QWidget* parent)
    : Screen(parent), view_scene(new SceneView(this)), view_overlay(new View(this)),
      imageView_logotype(
          new ImageView(QStringLiteral("images_new_logotype"), Images::ContentMode::AspectFit, this)),
      label_subtitle(
          new Label(Strings::localized(QStringLiteral("menu_subtitle")), Fonts::bold(18), Qt::white, this)),
      stackView_buttons(new QWidget(this)), m_game(new Game(this)),
      m_navigator(std::make_unique<TopUpNavigator>(*m_game))
{
    setObjectName(QStringLiteral("mainMenu"));
    view_scene->setObjectName(QStringLiteral("view_scene"));
    view_overlay->setObjectName(QStringLiteral("view_overlay"));
    imageView_logotype->setObjectName(QStringLiteral("imageView_logotype"));
    label_subtitle->setObjectName(QStringLiteral("label_subtitle"));
    stackView_buttons->setObjectName(QStringLiteral("stackView_buttons"));
}

MainMenuController::~MainMenuController() = default;

void MainMenuController::viewDidLoad()
{
    // This must run before the buttons are built below, because the list of buttons depends on it.
    m_reviewMode = RemoteConfiguration::isReviewMode(RemoteConfiguration::appVersion(), RemoteConfiguration::shared().reviewVersion);

    view_scene->setScaleMode(SceneView::ScaleMode::AspectFill);
    // This sets the stacking order: the scene at the bottom, the overlay over it, then the
    // logotype, subtitle and buttons each raised above the overlay in turn.
    view_scene->lower();
    view_overlay->setGradient({Color::hex(0x151628, 0.35), Color::hex(0x0C0E16)}, QPointF(0.5, 0), QPointF(0.5, 1));
    // The overlay covers the whole screen but takes no input.
    ui::setUserInteractionEnabled(view_overlay, false);
    view_overlay->raise();
    imageView_logotype->raise();
    // Zero lines lets the subtitle wrap to as many lines as it needs; its height is set in
    // layoutSubviews through heightFor.
    label_subtitle->setNumberOfLines(0);
    label_subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_subtitle->raise();

    // Play and Contact us always (a copy without a support address keeps
    // its place for it too); store review sees no links to other games.
    QList<MenuButtonType> types{MenuButtonType::play, MenuButtonType::contact};
    if (!m_reviewMode)
        types.append(MenuButtonType::otherGames);
    for (MenuButtonType type : types) {
        // The buttons are children of the stack widget, and the list keeps them in display order,
        // Play first.
        auto* button = new MenuButton(type, stackView_buttons);
        // The type is captured by value, so each button reports its own type.
        connect(button, &QAbstractButton::clicked, this, [this, type] { didTap(type); });
        buttons.append(button);
    }
    stackView_buttons->raise();
}

void MainMenuController::viewWillLayoutSubviews()
{
    // The scene is made only once, before the first layout; later layouts skip this step.
    if (!m_scene)
        loadScene();
}

void MainMenuController::loadScene()
{
    m_scene = new Menu(this);
    // A failed load only logs a warning: the scene is still presented, just with no vehicles on
    // it.
    if (!m_scene->load(QStringLiteral("Menu")))
        qCWarning(lcApp) << "the menu street could not be loaded; the menu shows no street";
    view_scene->presentScene(m_scene);
}

void MainMenuController::layoutSubviews()
{
    const QRect safe = safeArea();
    const int w = width();
    view_scene->setGeometry(rect());
    view_overlay->setGeometry(rect());

    imageView_logotype->setGeometry((w - logotypeSize.width()) / 2, safe.top() + logotypeTop, logotypeSize.width(),
                                    logotypeSize.height());
    const int subtitleWidth = w - 2 * subtitleMargin;
    // bottom() + 1 is the logotype's outer edge, so the subtitle starts exactly subtitleGap below
    // it.
    label_subtitle->setGeometry(subtitleMargin, imageView_logotype->geometry().bottom() + 1 + subtitleGap,
                                subtitleWidth, label_subtitle->heightFor(subtitleWidth));

    const int count = int(buttons.size());
    // Three buttons give 3 * 53 + 2 * 6 = 171; the two of review mode give 2 * 53 + 6 = 112. max
    // keeps an empty list at height 0 rather than -6.
    const int stackHeight = count * buttonHeight + std::max(0, count - 1) * buttonSpacing;
    const int stackWidth = w - 2 * buttonsInset;
    // The column grows upward from buttonsBottom above the safe area's outer bottom edge.
    stackView_buttons->setGeometry(buttonsInset, safe.bottom() + 1 - buttonsBottom - stackHeight, stackWidth,
                                   stackHeight);
    for (int i = 0; i < count; ++i)
        buttons[i]->setGeometry(0, i * (buttonHeight + buttonSpacing), stackWidth, buttonHeight);
}

void MainMenuController::viewWillAppear(bool)
{
    // The street only drives while someone can see it.
    if (m_scene)
        m_scene->setPaused(false);
}

void MainMenuController::viewDidDisappear(bool)
{
    if (m_scene)
        m_scene->setPaused(true);
}

MenuButton* MainMenuController::button(MenuButtonType type) const
{
    // This returns the first button of the type; in review mode the otherGames type finds none.
    for (MenuButton* b : buttons) {
        if (b->type() == type)
            return b;
    }
    return nullptr;
}

void MainMenuController::didTap(MenuButtonType type)
{
    // Once a screen covers the menu its buttons open nothing more: the
    // second click of a double click would stack a second screen.
    NavigationController* nav = navigationController();
    // With no navigation controller, covered is false, and push then logs a warning and deletes
    // the screen.
    const bool covered = nav && nav->top() != this;
    switch (type) {
    case MenuButtonType::play:
        if (!covered)
            push(m_makeGameScreen ? m_makeGameScreen() : makeGameScreen());
        break;
    case MenuButtonType::contact:
        // Contact us is not held back when the menu is covered, since it pushes no screen.
        contactUs();
        break;
    case MenuButtonType::otherGames:
        if (!covered)
            push(new OtherGamesController);
        break;
    }
}

Screen* MainMenuController::makeGameScreen()
{
    // The screen is handed references to the Game and navigator held by this menu.
    auto* game = new OfficeController(*m_game, *m_navigator);
    // An answer's other-games list is the one this menu's button opens.
    connect(game, &OfficeController::didTapMoreGames, this, [this] { push(new OtherGamesController); });
    return game;
}

void MainMenuController::push(Screen* screen)
{
    NavigationController* nav = navigationController();
    if (!nav) {
        qCWarning(lcApp) << "the main menu is not in a navigation stack; nothing to push onto";
        // The screen is deleted here because no stack will take it.
        delete screen;
        return;
    }
    nav->push(screen, true);
}

void MainMenuController::contactUs()
{
    // Trimming makes an address of only spaces count as no address.
    const QString address = AppConfig::shared().supportEmail().trimmed();
    const ExternalLinks links(address, m_openUrl);
    // A copy without a support address has nowhere to send a mail: the tap
    // does nothing, as on a phone that cannot send mail, and whoever set the
    // copy up finds the setting to add on a --verbose console, once.
    if (!links.canSendMail()) {
        Log::hintOnce(lcApp(), QStringLiteral("no support address is set, so Contact us does nothing; "
                                              "add one: support/email in brimvale.conf"));
        return;
    }
    const QString title = Strings::localized(QStringLiteral("settings_button_contact"), QStringLiteral("Contact us"));
    // The callback captures the title and address by value, not this, so it reads nothing from the
    // menu when it runs.
    links.openUrl(links.supportMailUrl(QStringLiteral("Brimvale")), [title, address](bool opened) {
        if (!opened)
            Alert::show(title, Strings::fill(Strings::localized(QStringLiteral("contact_notOpened"),
                                                                QStringLiteral("Nothing on this computer could open "
                                                                               "a new mail. Write to %@ from your "
                                                                               "mail program.")),
                                             address));
    });
}
