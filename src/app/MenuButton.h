#pragma once

#include "platform/ui/Button.h"

#include <QString>

class Label;
class View;

/// What a main-menu button does; each has a name and a title key.
enum class MenuButtonType { play, contact, otherGames };

/// A main-menu button: a blue face with a gradient standing on a darker base
/// that shows as a 3-point edge below it. While pressed, face and base
/// shrink a little together, like a key pushed in.
class MenuButton : public Button {
    Q_OBJECT
public:
    explicit MenuButton(MenuButtonType type, QWidget* parent = nullptr);

    MenuButtonType type() const { return m_type; }

    /// "Play", "Contact Us", "Other Games".
    static QString rawValue(MenuButtonType type);
    /// The string-table key of the button's title.
    static QString titleKey(MenuButtonType type);


    static constexpr int edge = 3;
    static constexpr qreal cornerRadius = 25;
    static constexpr qreal pressedScale = 0.9;
    static constexpr double highlightSeconds = 0.3;

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* label_title = nullptr;
    // Children, by object name: "view_base" and "view_face".
    View* view_base;
    View* view_face;
    MenuButtonType m_type;
};
