#pragma once

#include <QAbstractButton>

/// Base of the game's buttons. Subclasses build their look from child views
/// (which never take taps themselves) and react to being pressed in
/// `updateHighlight()`, which runs on every change of the pressed state,
/// dragging off and back on included. `clicked()` is the tap (touch up inside).
class Button : public QAbstractButton {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    bool isHighlighted() const { return isDown(); }

    /// Child views added for the look must not catch taps.
    static void makeDecorative(QWidget* child);

protected:
    virtual void updateHighlight() {}
    void paintEvent(QPaintEvent* event) override;
};
