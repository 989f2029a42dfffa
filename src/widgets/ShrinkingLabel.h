#pragma once

#include "platform/ui/Label.h"

/// A one-line label whose text shrinks to fit its width, down to a share of
/// its font's size (the phone's "adjusts font size to fit width"); text that
/// does not fit even then ends in an ellipsis. Its size hint is the text at
/// full size.
class ShrinkingLabel : public Label {
    Q_OBJECT
public:
    ShrinkingLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    qreal minimumScaleFactor() const { return m_minimumScale; }
    void setMinimumScaleFactor(qreal scale);

    /// The font the text is drawn with at the label's present width.
    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_minimumScale = 0.5;
};
