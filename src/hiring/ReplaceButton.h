#pragma once

#include "platform/ui/Button.h"

class ImageView;
class Label;
class View;

/// The member card's red "Replace" button with a money icon. Held down, its
/// face shrinks to 90 % over 0.3 s; let go, it grows back. A tap is clicked().
///
/// Children, by object name: "view_background" (the face), "imageView_icon",
/// "label_title".
class ReplaceButton : public Button {
    Q_OBJECT
public:
    explicit ReplaceButton(QWidget* parent = nullptr);

    static constexpr double highlightSeconds = 0.3;

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();

    View* m_background;
    ImageView* m_icon;
    Label* m_title;
};
