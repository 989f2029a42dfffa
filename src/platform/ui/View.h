#pragma once

#include "Animator.h"
#include "PaintCache.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

/// A plain rectangle view as phone screens use them: background colour,
/// rounded corners (all or some), a border, and an optional linear gradient
/// that always fills the view's current size.
///
/// Subclasses lay out their children in `layoutSubviews()`, which runs on
/// every resize and after `setNeedsLayout()`.
class View : public QWidget {
    Q_OBJECT
public:
    enum Corner { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, AllCorners = 15 };

    explicit View(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    qreal cornerRadius() const { return m_radius; }
    void setCornerRadius(qreal radius);
    void setMaskedCorners(int corners);
    qreal borderWidth() const { return m_borderWidth; }
    /// The colour the border shows now (half-way through a fade, the colour
    /// it has got to).
    QColor borderColor() const { return m_borderColor; }
    void setBorder(qreal width, const QColor& color);
    void setBorderColor(const QColor& color);
    /// Fades the border from the colour it shows to `color` (linear pacing).
    /// A fade started during another starts where that one has got to.
    void animateBorderColor(const QColor& color, double seconds);

    /// A linear gradient in unit coordinates ((0, 0) top-left, (1, 1)
    /// bottom-right), drawn over the background colour.
    void setGradient(const QList<QColor>& colors, const QPointF& start, const QPointF& end);
    bool hasGradient() const { return !m_gradient.isEmpty(); }

    /// The view's own outline (rounded as configured), in its coordinates.
    QPainterPath shape() const;

    void setNeedsLayout();
    void layoutIfNeeded();

protected:
    virtual void layoutSubviews() {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor m_background = Qt::transparent;
    qreal m_radius = 0;
    int m_corners = AllCorners;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::transparent;
    Animator::Id m_borderFade = 0;
    QList<QColor> m_gradient;
    QPointF m_gradientStart, m_gradientEnd;
    bool m_layoutPending = false;
    // What the view draws of itself, drawn again only when it changes.
    PaintCache m_cache;
};
