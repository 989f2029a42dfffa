#pragma once

#include <QWidget>

class ImageView;
class Label;
class MoreGames;
class View;

/// A row of the other-games list: the game's logo, title and pitch, and an
/// install pill. The whole row is the tap target; the pill only looks like
/// a button.
class OtherGameCell : public QWidget {
    Q_OBJECT
public:
    explicit OtherGameCell(QWidget* parent = nullptr);

    void configure(const MoreGames& game);

    static constexpr int rowHeight = 160;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageView* imageView_logo;
    Label* label_title;
    Label* label_subtitle;
    View* view_install;
    Label* label_install;
};
