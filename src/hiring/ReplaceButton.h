#pragma once

#include "platform/ui/Button.h"

class ImageView;
class Label;
class View;

/// The member card's red "Replace" button with a money icon. Held down, its
/// face shrinks to 90 % over 0.3 s; let go, it grows back.
class ReplaceButton : public Button {
    Q_OBJECT
public:
    explicit ReplaceButton(QWidget* parent = nullptr);

    View* view_background;
    ImageView* imageView_icon;
    Label* label;

    static constexpr double highlightSeconds = 0.3;

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
};
