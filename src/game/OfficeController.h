#pragma once

#include "platform/ui/Animator.h"
#include "platform/ui/Screen.h"
#include "core/OfficeType.h"
#include "core/StoryRules.h"
#include "hiring/TeamController.h"
#include "core/Product.h"
#include "core/Team.h"
#include "core/Teams.h"

#include <QPointer>
#include <QUrl>

class DataView;
class DialogsView;
class Game;
class ImageButton;
class Label;
class MemberView;
class Office;
class SceneView;
class UIRatingView;
class View;

/// The game screen: the office scene full screen with the story over it, the
/// company's name, the money and subscriber badges and a row of buttons.
///
/// It turns a tapped answer into one story step (through StoryRules) and
/// shows its outcome: another screen (shop, city map, top-up, other games),
/// an office effect (the brand's logo, the hire button) or the next passage.
/// Swiping down hides the story to look at the office; swiping up brings it
/// back.
class OfficeController : public Screen {
    Q_OBJECT
public:
    /// `game` outlives the screen; the screens it opens are handed it too.
    explicit OfficeController(Game& game, QWidget* parent = nullptr);
    ~OfficeController() override;

    Office* scene = nullptr;
    bool isAnimated = false;
    bool isMemberViewActive = false;

    /// The answer at `index` of the current passage was tapped.
    void didTapLink(int index);
    /// Applies a link to the passage `currentLevel` names now.
    void apply(const Link& link);
    void startOver();

    /// Reports of the screens the story opened, each with the story's
    /// follow-up already saved; it is shown once this screen is on top.
    void onDidPurchaseProduct(const Product& product, const std::optional<StoryRules::Applied>& followUp);
    void onDidChoseOffice(OfficeType office, const std::optional<StoryRules::Applied>& followUp);
    void onDidHireTeam(Teams kind, int row, const QString& identifier,
                       const std::optional<StoryRules::Applied>& followUp);
    void onDidRate(int stars);

    void hideViews();
    void showViews();
    void hideContent();
    void displayContent();
    void showSwipeHint();
    void hideSwipeHint();
    void showTopUpController(bool insufficientFunds = false);
    void openComputerShop();
    void openHiring();

    /// Slides the member card up; the office and the swipes rest meanwhile.
    void showMemberView();
    void hideMemberView();
    void onDidDismissMember();
    /// Opens the hiring screen on the member's kind; that hire is charged.
    void onDidReplaceMember(Team member);
    void onDidHireReplacement(Teams kind, int row, const QString& identifier);

    void button_home_tapped();
    void button_restart_tapped();
    void button_shop_tapped();
    void button_relocate_tapped();

    /// Where the game screen gets the screens it opens that other parts of
    /// the game provide (set once at start-up; absent ones end the step
    /// quietly).
    struct Screens {
        std::function<Screen*()> otherGames;
        /// Opens an outside link (tests replace it; empty: the desktop's).
        std::function<bool(const QUrl&)> openUrl;
    };
    static Screens& screens();

    static constexpr double logoDelay = 0.7;
    static constexpr double dialogsAfterLogoDelay = 1.5;
    static constexpr double hireButtonDelay = 1.0;
    static constexpr double swipeHintDelay = 3.0;
    static constexpr double ratingHideDelay = 2.3;
    static constexpr double memberViewSeconds = 0.3;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void layoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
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
    void presentCityMap(bool fromGameScreen);
    void refreshBadges();
    void applyPendingFollowUp();
    void setAnswersEnabled(bool enabled);
    void layoutMemberView(bool shown, double seconds);
    /// Pushes the hiring screen on a kind; its hire is reported to
    /// onDidHireTeam (the story's hire) or onDidHireReplacement.
    void pushHiring(bool fromGameScreen, Teams kind);
    /// Pushes the shop on a category; a purchase the story asked for is
    /// reported to onDidPurchaseProduct, one from the office to officeBought.
    void pushShop(int category, bool fromGameScreen);
    /// One half of the swipe hint's bob: up, or back down.
    void bobSwipeHint(bool up);
    void setPendingFollowUp(const std::optional<StoryRules::Applied>& followUp);
    /// A purchase from the office: the badges and the desks show it at once.
    void officeBought();
    void showHireButtonIfOffered();

    /// Moves on every step and every start-over; delayed work started for an
    /// older step finds it changed and does nothing.
    quint64 m_step = 0;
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
};
