#pragma once

#include "MenuButton.h"
#include "platform/services/ExternalLinks.h"
#include "platform/ui/Screen.h"

#include <QList>

#include <functional>
#include <memory>

class Game;
class ImageView;
class Label;
class Menu;
class SceneView;
class TopUpNavigator;
class View;

/// The main menu: the street with its traffic, the logotype and tagline,
/// and a column of buttons to play, mail us and see our other games. In a
/// copy without a support address the mail button does nothing; in review
/// mode the other-games button is left out.
class MainMenuController : public Screen {
    Q_OBJECT
public:
    explicit MainMenuController(QWidget* parent = nullptr);
    ~MainMenuController() override;

    /// The street's scene, once the view has loaded.
    Menu* scene() const { return m_scene; }

    /// Decided once, when the view loads.
    bool isReviewMode() const { return m_reviewMode; }
    /// The button of a type, or nullptr when the menu has none.
    MenuButton* button(MenuButtonType type) const;

    void didTap(MenuButtonType type);

    /// What makes a new game screen for every tap on Play (empty: the office).
    void setGameScreenMaker(std::function<Screen*()> make) { m_makeGameScreen = std::move(make); }
    /// What opens the support mail (empty: the desktop's mail client).
    void setUrlOpener(ExternalLinks::Opener open) { m_openUrl = std::move(open); }

    static constexpr int buttonHeight = 53;
    static constexpr int buttonSpacing = 6;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void layoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    Menu* m_scene = nullptr;
    void loadScene();
    /// The game screen for a tap on Play, playing the run's game.
    Screen* makeGameScreen();
    void push(Screen* screen);
    void contactUs();

    SceneView* view_scene;
    View* view_overlay;
    ImageView* imageView_logotype;
    Label* label_subtitle;
    QWidget* stackView_buttons;
    QList<MenuButton*> buttons;
    std::function<Screen*()> m_makeGameScreen;
    ExternalLinks::Opener m_openUrl;

    /// The game the game screen is handed: one for the whole run, as the
    /// saved game is; and what opens the bank's top-up screen for it.
    Game* m_game;
    std::unique_ptr<TopUpNavigator> m_navigator;
    bool m_reviewMode = false;
};
