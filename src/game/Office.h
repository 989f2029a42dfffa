#pragma once

#include "platform/ui/scene/Scene.h"
#include "core/OfficeType.h"
#include "core/Team.h"
#include "core/Teams.h"

#include <QList>
#include <QPointer>

#include <functional>

class CEO;
class Game;
class Human;
class LabelNode;
class SpriteNode;

/// The office behind the game screen: the rented room with its furniture, the
/// hired team at their desks with name badges, the bought computers, the CEO,
/// the brand's logo with a puff of smoke, and a bobbing hire button.
///
/// It is built from the scene file "Office", shows what the game it is handed
/// says at each call, never writes the game state, and reports taps through its
/// signals. While `isDisabled` is set (the story is on screen) it ignores
/// taps.
class Office : public Scene {
    Q_OBJECT
public:
    /// `game` outlives the scene (the game screen hands its own).
    explicit Office(const Game& game, QObject* parent = nullptr);

    /// Registers the node classes the office's scene file uses.
    static void registerNodeClasses();

    bool isDisabled = false;

    SpriteNode* wall_top = nullptr;
    SpriteNode *office_small_leftBoard = nullptr, *office_small_clock = nullptr, *office_small_flowers = nullptr,
               *office_small_window = nullptr, *office_small_wardrobe = nullptr;
    SpriteNode *office_large_wardrobe = nullptr, *office_large_leftWindows = nullptr,
               *office_large_rightWindows = nullptr, *office_large_rightBoard = nullptr, *office_large_frame = nullptr,
               *office_large_airConditioner = nullptr, *office_large_flowers = nullptr;
    SpriteNode *office_garage_gates = nullptr, *office_garage_board = nullptr, *office_garage_wheel = nullptr,
               *office_garage_tools = nullptr, *office_garage_bicycle = nullptr, *office_garage_pump = nullptr;
    SpriteNode *logotype_filmflix = nullptr, *logotype_cineplus = nullptr, *logotype_movietv = nullptr;
    SpriteNode* smoke = nullptr;
    CEO* ceo = nullptr;
    SpriteNode *designer_table = nullptr, *developer_table = nullptr, *marketer_table = nullptr, *admin_table = nullptr;
    Human *designer_human = nullptr, *developer_human = nullptr, *marketer_human = nullptr, *admin_human = nullptr;
    SpriteNode *view_designer_name = nullptr, *view_developer_name = nullptr, *view_marketer_name = nullptr,
               *view_sysAdmin_name = nullptr;
    LabelNode *designer_name = nullptr, *developer_name = nullptr, *marketer_name = nullptr, *sysAdmin_name = nullptr;
    SpriteNode* btn_hire = nullptr;

    QList<SpriteNode*> smallOfficeElements() const;
    QList<SpriteNode*> largeOfficeElements() const;
    QList<SpriteNode*> garageOfficeElements() const;

    /// Computers of a tier (0 cheap, 1 medium, 2 expensive) on every desk;
    /// 3 hides them.
    void setComputers(int tier);
    QList<SpriteNode*> computerNodes() const;
    /// Fades in the stored brand's logo with a puff of smoke; `completion`
    /// runs as soon as they have started.
    void showCompanyLogotype(std::function<void()> completion = {});
    void hideLogotypes();
    void updateEmployees();
    void showHireButton();
    /// Stops the hire button and makes it invisible.
    void hideHireButton();
    void applyOfficeType();
    void hideNameBadges();
    void showNameBadges();
    QList<SpriteNode*> otherOfficeElements(OfficeType type) const;

    void didMove(SceneView* view) override;
    void touchesEnded(const QPointF& point) override;
    /// What a tap at a scene point does (also for tests).
    void handleTap(const QPointF& point);

Q_SIGNALS:
    void didTapHire();
    /// A desk was tapped (its computer).
    void didTapComputer();
    /// The person or name badge of a hired employee was tapped.
    void didTapEmployee(Team member);

private:
    void configureScene();
    void setupNodes();
    /// The desk of a kind at the office; none for the mobile kinds.
    SpriteNode* tableOf(Teams kind) const;
    const Game& m_game;
    bool m_configured = false;
};
