#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>
#include <QTransform>

#include <optional>

/// Gives any widget what phone views have and Qt widgets lack: an alpha that
/// fades the widget with its children, a visual transform about its centre
/// (scale for press feedback, translation for slides), and a soft shadow.
///
/// One per widget, installed on first use through `of()`, and switched off
/// whenever it would draw nothing different, so steady screens pay nothing.
class ViewEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    struct Shadow {
        QColor color;
        qreal blur = 0;
        QPointF offset;
        qreal spread = 0;
    };

    /// The widget's effect, installed when it has none.
    static ViewEffect* of(QWidget* widget);
    /// The widget's effect, or nullptr.
    static ViewEffect* find(const QWidget* widget);

    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    QTransform viewTransform() const { return m_transform; }
    void setViewTransform(const QTransform& transform);
    const std::optional<Shadow>& shadow() const { return m_shadow; }
    void setShadow(const std::optional<Shadow>& shadow);
    bool userInteractionEnabled() const { return m_interaction; }
    void setUserInteractionEnabled(bool enabled);

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    explicit ViewEffect(QWidget* widget);
    void refresh();
    /// Repaints where the widget shows, whole.
    void repaintWhole();
    QTransform aroundCentre(const QRectF& rect) const;

    QWidget* m_widget;
    bool m_interaction;
    qreal m_alpha = 1;
    QTransform m_transform;
    std::optional<Shadow> m_shadow;
};
