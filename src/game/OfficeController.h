#pragma once

#include "core/OfficeType.h"
#include "core/Product.h"
#include "core/StoryRules.h"
#include "core/Team.h"
#include "core/Teams.h"
#include "platform/services/ExternalLinks.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Screen.h"

class DataView;
class DialogsView;
class Game;
class ImageButton;
class Label;
class MemberView;
class Navigator;
class Office;
class SceneView;
class UIRatingView;
class View;

/// The game screen: the office scene full screen with the story over it, the
/// company's name, the money and subscriber badges and a row of buttons.
///
/// It plays a tapped answer as one step of the game (`Game::answer`) and
/// shows its outcome: another screen (shop, city map, top-up, other games),
/// an office effect (the brand's logo, the hire button) or the next passage.
/// Swiping down hides the story to look at the office; swiping up brings it
/// back. The other-games list belongs to the shell, which opens it when the
/// screen reports `didTapMoreGames`.
class OfficeController : public Screen {
    Q_OBJECT
public:
    /// `game` and `navigator` outlive the screen; the screens it opens are
    /// handed them too.
    OfficeController(Game& game, Navigator& navigator, QWidget* parent = nullptr);
    ~OfficeController() override;

    /// What opens the store page after a good rating (empty: the desktop's).
    void setUrlOpener(ExternalLinks::Opener open) { m_openUrl = std::move(open); }

    /// The answer at `index` of the current passage was tapped.
    void didTapLink(int index);
    void startOver();

    void hideViews();
    void showViews();
    void showSwipeHint();
    void hideSwipeHint();
    void openComputerShop();
    void openHiring();
    void onDidHireReplacement(Teams kind, int row, const QString& identifier);

    void button_relocate_tapped();

    static constexpr double logoDelay = 0.7;
    static constexpr double dialogsAfterLogoDelay = 1.5;
    static constexpr double hireButtonDelay = 1.0;
    static constexpr double swipeHintDelay = 3.0;
    static constexpr double ratingHideDelay = 2.3;
    static constexpr double memberViewSeconds = 0.3;

Q_SIGNALS:
    /// An answer asked for the other-games list; the story stays.
    void didTapMoreGames();

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void layoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Reports of the screens the story opened, each with the story's
    /// follow-up already saved; it is shown once this screen is on top.
    void onDidPurchaseProduct(const Product& product, const std::optional<StoryRules::Applied>& followUp);
    void onDidChoseOffice(OfficeType office, const std::optional<StoryRules::Applied>& followUp);
    void onDidHireTeam(Teams kind, int row, const QString& identifier,
                       const std::optional<StoryRules::Applied>& followUp);
    void onDidRate(int stars);

    void hideContent();
    void displayContent();
    void showTopUpController(bool insufficientFunds = false);

    /// Slides the member card up; the office and the swipes rest meanwhile.
    void showMemberView();
    void hideMemberView();
    void onDidDismissMember();
    /// Opens the hiring screen on the member's kind; that hire is charged.
    void onDidReplaceMember(Team member);

    void button_home_tapped();
    void button_restart_tapped();
    void button_shop_tapped();

    SceneView* view_scene;
    Label* label_name;
    Label* label_status;
    ImageButton* button_home;
    ImageButton* button_restart;
    ImageButton* button_shop;
    ImageButton* button_relocate;
    DataView* view_money;
    DataView* view_subscribers;
    View* view_zavOverlay;
    QWidget* stackView_swipe;
    UIRatingView* view_rating;

    void setupViews();
    void loadScene();
    void showOutcome(const StoryRules::Applied& applied);
    void showCompanyLogotype(quint64 step, bool mentorSpeaks);
    void showDialogsAfterLogo(quint64 step, bool mentorSpeaks);
    void fadeZavOverlay(bool mentorSpeaks);
    void dimForCurrentPassage();
    void storyComesBack();
    void push(Screen* screen);
    void presentCityMap(bool openedByStory);
    void refreshBadges();
    void applyPendingFollowUp();
    void setAnswersEnabled(bool enabled);
    void layoutMemberView(bool shown, double seconds);
    /// Pushes the hiring screen on a kind; its hire is reported to
    /// onDidHireTeam (the story's hire) or onDidHireReplacement.
    void pushHiring(bool openedByStory, Teams kind);
    /// Pushes the shop on a category; a purchase the story asked for is
    /// reported to onDidPurchaseProduct, one from the office to officeBought.
    void pushShop(int category, bool openedByStory);
    /// One half of the swipe hint's bob: up, or back down.
    void bobSwipeHint(bool up);
    void setPendingFollowUp(const std::optional<StoryRules::Applied>& followUp);
    /// A purchase from the office: the badges and the desks show it at once.
    void officeBought();
    void showHireButtonIfOffered();

    /// Moves on every step and every start-over; delayed work started for an
    /// older step finds it changed and does nothing.
    quint64 m_step = 0;
    /// The office behind the story, once loaded.
    Office* m_office = nullptr;
    /// The screen has appeared once: the story shows its passage.
    bool m_appeared = false;
    bool m_memberViewShown = false;
    ExternalLinks::Opener m_openUrl;
    Animator::Id m_swipeHint = 0;
    bool m_swipeHintShown = false; // the hint bobs while this holds
    std::optional<StoryRules::Applied> m_pendingFollowUp;
    // Children, by object name: "view_overlay", "view_overlay_bottom",
    // "view_dialogs" and "view_member" (the card about a tapped employee,
    // off screen until shown).
    View* view_overlay = nullptr;
    View* view_overlay_bottom = nullptr;
    DialogsView* view_dialogs = nullptr;
    MemberView* view_member = nullptr;
    Game& m_game;
    Navigator& m_navigator;
};
