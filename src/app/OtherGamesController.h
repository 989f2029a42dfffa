#pragma once

#include "MoreGames.h"
#include "platform/services/ExternalLinks.h"
#include "platform/ui/Screen.h"

#include <QList>
#include <QPointF>

class ImageButton;
class ImageView;
class TableView;
class View;

/// Our other games, one row each; tapping a row opens that game's store
/// page, and the back arrow returns to the screen before.
class OtherGamesController : public Screen {
    Q_OBJECT
public:
    explicit OtherGamesController(QWidget* parent = nullptr);

    const QList<MoreGames>& games() const { return m_games; }

    /// Opens the game's store page; only a page that opened is logged.
    void open(const MoreGames& game);

    /// What opens store pages (empty: the desktop's browser).
    void setUrlOpener(ExternalLinks::Opener open) { m_openUrl = std::move(open); }

    static constexpr int topHeight = 76;
    /// The background picture's moon, in the picture's own points (it is
    /// drawn for a screen pictureWidth wide).
    static constexpr QPointF moonInPicture{300, 170};
    static constexpr int pictureWidth = 390;
    /// Where the moon shows on this screen.
    QPointF moonCentre() const;

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;

private:
    ImageButton* button_back = nullptr;
    /// How far the background picture is raised.
    int backgroundLift() const;

    ImageView* imageView_background;
    View* view_overlay;
    QWidget* view_top;
    TableView* tableView;
    ExternalLinks::Opener m_openUrl;

    QList<MoreGames> m_games = MoreGames::listed();
};
