#pragma once

#include "platform/ui/Screen.h"
#include "core/OfficeType.h"
#include "core/StoryRules.h"

class City;
class DataView;
class DialogsView;
class Game;
class ImageButton;
class Navigator;
class OfficeOfferView;
class SceneView;
class View;

/// Where the player picks and rents an office: the city map with the money
/// badge, the story view and an offer card that slides up when a building
/// is tapped.
///
/// Opened by the story (`openedByStory`), renting is free and the story
/// view shows the current passage; opened by the relocate button, a back
/// button closes it and renting is tested against the funds and charged.
/// Renting takes the money and stores the office at the tap, then the map
/// flies to the building, reports the office and closes.
class CityController : public Screen {
    Q_OBJECT
public:
    /// `game` and `navigator` outlive the map (the game screen hands its own).
    CityController(Game& game, Navigator& navigator, bool openedByStory, QWidget* parent = nullptr);

    bool openedByStory() const { return m_openedByStory; }

    /// The map's scene, once the view has loaded; its nodes are its own members.
    City* scene() const { return m_scene; }

    void showTopUpController();
    void showOfficeOffer(OfficeType type);
    void hideOfficeView(Qt::GestureState state, const QPointF& translation);
    void rent(OfficeType type);
    void checkMentorDialog();
    void closeStoryView();
    void button_back_tapped();

    bool isRenting() const { return m_renting; }

Q_SIGNALS:
    /// The office rented; for a rent the story asked for, with the story's
    /// follow-up (saved with the rent).
    void didChoseOffice(OfficeType office, const std::optional<StoryRules::Applied>& followUp);

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void layoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    City* m_scene = nullptr;
    SceneView* view_scene;
    ImageButton* button_back;
    OfficeOfferView* view_office;

    void setupViews();
    void layoutCard(bool shown, double seconds);
    /// The money badge shows the stored total.
    void refreshMoney();

    // Children, by object name: "view_overlay_top", "view_overlay",
    // "view_money", "view_subscribers", "view_dialogs".
    View* view_overlay_top;
    View* view_overlay;
    DataView* view_money;
    DataView* view_subscribers;
    DialogsView* view_dialogs;
    Game& m_game;
    Navigator& m_navigator;
    const bool m_openedByStory;
    bool m_cardShown = false;
    bool m_renting = false;
};
