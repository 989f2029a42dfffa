#include "ViewEffect.h"

#include "WindowFrame.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

ViewEffect* ViewEffect::find(const QWidget* widget)
{
    return widget ? qobject_cast<ViewEffect*>(widget->graphicsEffect()) : nullptr;
}

ViewEffect* ViewEffect::of(QWidget* widget)
{
    if (ViewEffect* existing = find(widget))
        return existing;
    auto* effect = new ViewEffect(widget);
    widget->setGraphicsEffect(effect);
    effect->refresh();
    return effect;
}

ViewEffect::ViewEffect(QWidget* widget)
    : QGraphicsEffect(widget), m_widget(widget),
      // Widgets made tap-transparent before (labels, pictures) stay so.
      m_interaction(!widget->testAttribute(Qt::WA_TransparentForMouseEvents))
{
}

void ViewEffect::setAlpha(qreal alpha)
{
    alpha = std::clamp<qreal>(alpha, 0, 1);
    if (qFuzzyCompare(alpha + 1, m_alpha + 1))
        return;
    m_alpha = alpha;
    refresh();
}

void ViewEffect::setViewTransform(const QTransform& transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    refresh();
    updateBoundingRect();
}

void ViewEffect::setShadow(const std::optional<Shadow>& shadow)
{
    m_shadow = shadow;
    refresh();
    updateBoundingRect();
}

void ViewEffect::setUserInteractionEnabled(bool enabled)
{
    m_interaction = enabled;
    refresh();
}

void ViewEffect::refresh()
{
    // Phone views stop taking touches when they are all but transparent.
    m_widget->setAttribute(Qt::WA_TransparentForMouseEvents, !m_interaction || m_alpha <= 0.01);
    const bool needed = m_alpha < 1 || !m_transform.isIdentity() || m_shadow.has_value();
    if (isEnabled() != needed)
        setEnabled(needed);
    repaintWhole();
}

void ViewEffect::repaintWhole()
{
    // Where the widget shows, with its shadow and transform, and what lies
    // under it. Qt repaints a widget without what its opaque children cover,
    // as if they had not changed; seen through the effect (or after it) they
    // have.
    QWidget* parent = m_widget->parentWidget();
    const QRect area = boundingRectFor(QRectF(m_widget->rect())).toAlignedRect() | m_widget->rect();
    if (parent && WindowFrame::repaintShown(parent, QRegion(area.translated(m_widget->pos()))))
        return;
    // In a window of its own: each child is repainted, so that together
    // they cover it all.
    if (parent)
        parent->update(area.translated(m_widget->pos()));
    m_widget->update();
    const QList<QWidget*> inside = m_widget->findChildren<QWidget*>();
    for (QWidget* child : inside) {
        if (child->isVisible())
            child->update();
    }
}

QTransform ViewEffect::aroundCentre(const QRectF& rect) const
{
    const QPointF c = rect.center();
    return QTransform::fromTranslate(-c.x(), -c.y()) * m_transform * QTransform::fromTranslate(c.x(), c.y());
}

QRectF ViewEffect::boundingRectFor(const QRectF& rect) const
{
    QRectF result = aroundCentre(rect).mapRect(rect);
    if (m_shadow) {
        const qreal grow = m_shadow->blur + std::abs(m_shadow->spread);
        QRectF shadowRect = rect.adjusted(-grow, -grow, grow, grow).translated(m_shadow->offset);
        result = result.united(aroundCentre(rect).mapRect(shadowRect));
    }
    return result;
}

void ViewEffect::draw(QPainter* painter)
{
    if (m_alpha <= 0)
        return;
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    const QRectF sourceRect(offset, source.deviceIndependentSize());
    painter->save();
    painter->setOpacity(painter->opacity() * m_alpha);
    painter->setWorldTransform(aroundCentre(sourceRect), true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_shadow && m_shadow->color.alpha() > 0) {
        // A cheap soft shadow: the source's silhouette, tinted, shrunk and
        // scaled back up, which blurs it.
        const qreal blur = std::max<qreal>(1, m_shadow->blur);
        QImage silhouette = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&silhouette);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(silhouette.rect(), m_shadow->color);
        }
        const qreal factor = std::clamp<qreal>(4.0 / blur, 0.05, 1.0);
        const QImage small = silhouette.scaled(silhouette.size() * factor, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
        const qreal s = m_shadow->spread;
        const QRectF shadowRect = sourceRect.adjusted(-s, -s, s, s).translated(m_shadow->offset);
        painter->drawImage(shadowRect, small);
    }
    painter->drawPixmap(sourceRect.topLeft(), source);
    painter->restore();
}
