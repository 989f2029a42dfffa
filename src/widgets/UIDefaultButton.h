#pragma once

#include "platform/ui/Button.h"

#include <QColor>

class Label;
class View;

/// The game's standard action button: a rounded coloured face with an
/// upper-case title, standing on a darker base that shows as a 3-point edge
/// below it, like a key. Pressed, the face stretches down over the edge and
/// darkens. A tap is clicked().
///
/// A new colour shows at once; a face being pressed keeps fading to the
/// highlighted colour and takes the new main colour when it is let go.
/// Children, by object name: "view_background" (the base), "view_main" (the
/// face), "label_title".
class UIDefaultButton : public Button {
    Q_OBJECT
public:
    explicit UIDefaultButton(QWidget* parent = nullptr);

    QColor mainColour() const { return m_mainColour; }
    void setMainColour(const QColor& colour);
    QColor backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(const QColor& colour);
    QColor highlightedColour() const { return m_highlightedColour; }
    void setHighlightedColour(const QColor& colour);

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

    QColor m_mainColour;
    QColor m_backgroundColour;
    QColor m_highlightedColour;
    View* m_background;
    View* m_face;
    Label* m_title;
    int m_faceBottomInset = edge;
};
