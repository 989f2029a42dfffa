#pragma once

#include <QWidget>

#include <functional>

class RightCharacterView;
class UIMainContentView;

/// The story view: the passage panel over the screen, with the mentor beside
/// it when the mentor speaks. It finds the current passage itself (from
/// `currentLevel`); hosts call update() and hide() and hear which answer was
/// tapped through `onDidTapLink`. Taps outside the panel go to the screen
/// behind it.
class DialogsView : public QWidget {
    Q_OBJECT
public:
    explicit DialogsView(QWidget* parent = nullptr);

    std::function<void(int)> onDidTapLink;
    RightCharacterView* view_right;
    UIMainContentView* view_content;

    /// Shows the current passage (nothing changes when it names none).
    void update();
    /// Fades the whole story view out and empties the panel.
    void hide();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
};
