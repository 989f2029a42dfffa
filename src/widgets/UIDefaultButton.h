#pragma once

#include "platform/ui/Button.h"

#include <QColor>

class Label;
class View;

/// The game's standard action button: a rounded coloured face with an
/// upper-case title, standing on a darker base that shows as a 3-point edge
/// below it, like a key. Pressed, the face stretches down over the edge and
/// darkens.
///
/// The three colours are plain values: screens that recolour the button set
/// them and paint `view_main` and `view_background` themselves; the face
/// takes `mainColour` again only after its next press and release.
class UIDefaultButton : public Button {
    Q_OBJECT
public:
    explicit UIDefaultButton(QWidget* parent = nullptr);

    QColor mainColour;
    QColor backgroundColour;
    QColor highlightedColour;

    View* view_background;
    View* view_main;
    Label* label_title;

    /// Shows the title as given, whatever the state; an empty title empties it.
    void setTitle(const QString& title);
    QString title() const;

    static constexpr int edge = 3;
    static constexpr double highlightSeconds = 0.3;

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeConstraints();
    int m_faceBottomInset = edge;
};
