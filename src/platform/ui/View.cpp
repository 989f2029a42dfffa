/*
 * Paints a rounded, bordered, gradient-filled rectangle through a PaintCache and runs subclass
 * layout. Every setter stores its value, invalidates the cache and schedules a repaint.
 * `paintEvent` fills a plain rectangle directly, or rebuilds the cache's layers from `shape()`
 * when the cache is invalid and then paints from it. Layout runs at once on resize, or on a later
 * event-loop pass after `setNeedsLayout`, with `m_layoutPending` merging repeated requests into
 * one.
 */
#include "View.h"

#include "Animator.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

View::View(QWidget* parent) : QWidget(parent) {}

void View::setBackgroundColor(const QColor& color)
{
    m_background = color;
    m_cache.invalidate();
    update();
}

void View::setCornerRadius(qreal radius)
{
    m_radius = radius;
    m_cache.invalidate();
    update();
}

void View::setMaskedCorners(int corners)
{
    m_corners = corners;
    m_cache.invalidate();
    update();
}

void View::setBorder(qreal width, const QColor& color)
{
    m_borderWidth = width;
    // Going through setBorderColor also cancels a border fade still under way.
    setBorderColor(color);
}

void View::setBorderColor(const QColor& color)
{
    // A colour set outright wins over a fade still under way.
    Animator::shared().cancel(m_borderFade);
    m_borderColor = color;
    m_cache.invalidate();
    update();
}

void View::animateBorderColor(const QColor& color, double seconds)
{
    // The colour on screen now, which is where a fade still under way has
    // got to: starting from its target would jump there first.
    const QColor from = m_borderColor;
    // The id is kept so that setBorderColor can cancel this fade.
    m_borderFade = Animator::shared().animate(
        this, QStringLiteral("borderColor"), seconds,
        [this, from, color](double t) {
            // Each channel moves linearly: red 1.0 to 0.0 at t=0.25 gives 0.75.
            auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
            QColor c;
            c.setRgbF(mix(from.redF(), color.redF()), mix(from.greenF(), color.greenF()),
                      mix(from.blueF(), color.blueF()), mix(from.alphaF(), color.alphaF()));
            m_borderColor = c;
            m_cache.invalidate();
            update();
        },
        {}, Curve::Linear);
}

void View::setGradient(const QList<QColor>& colors, const QPointF& start, const QPointF& end)
{
    m_gradient = colors;
    m_gradientStart = start;
    m_gradientEnd = end;
    m_cache.invalidate();
    update();
}

QPainterPath View::shape() const
{
    QPainterPath path;
    const QRectF r = QRectF(rect());
    // The radius is capped at half the shorter side: a 40x20 view with radius 16 uses 10, so
    // opposite arcs meet but never cross.
    const qreal radius = std::min({m_radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    if (m_corners == AllCorners) {
        path.addRoundedRect(r, radius, radius);
        return path;
    }
    // Unmasked corners get radius 0 and stay square. The outline runs clockwise from the top-left,
    // each arc drawn in a box twice its radius wide at its corner and sweeping -90 degrees.
    auto corner = [this, radius](int which) { return (m_corners & which) ? radius : 0.0; };
    const qreal tl = corner(TopLeft), tr = corner(TopRight), bl = corner(BottomLeft), br = corner(BottomRight);
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0)
        path.arcTo(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr, 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(r.left(), r.top(), 2 * tl, 2 * tl, 180, -90);
    path.closeSubpath();
    return path;
}

void View::paintEvent(QPaintEvent* event)
{
    // A fully transparent background or border counts as absent. With nothing to draw at all, no
    // QPainter is made.
    const bool fill = m_background.alpha() > 0;
    const bool border = m_borderWidth > 0 && m_borderColor.alpha() > 0;
    if (!fill && m_gradient.isEmpty() && !border)
        return;
    QPainter painter(this);
    // The direct fill applies only with square corners; a rounded plain fill still goes through
    // the cache.
    if (m_gradient.isEmpty() && !border && m_radius <= 0) {
        // A plain rectangle of one colour fills faster than a kept layer
        // copies; band by band, clipped as a layer's copy is, so that the
        // fill stays on this thread and covers the same window pixels.
        for (const QRect& band : PaintCache::bands(painter, event->region(), rect())) {
            painter.setClipRect(band);
            painter.fillRect(band, m_background);
        }
        return;
    }
    if (!m_cache.isValid(this, painter)) {
        // Each step its own layer (see PaintCache): the fill, the gradient
        // over it, the border inside the outline.
        m_cache.begin(this, painter);
        const QPainterPath path = shape();
        if (fill)
            m_cache.addLayer(this, [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.fillPath(path, m_background);
            });
        if (!m_gradient.isEmpty())
            m_cache.addLayer(this, [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                const QRectF r = QRectF(rect());
                QLinearGradient g(r.left() + m_gradientStart.x() * r.width(),
                                  r.top() + m_gradientStart.y() * r.height(),
                                  r.left() + m_gradientEnd.x() * r.width(), r.top() + m_gradientEnd.y() * r.height());
                const qsizetype n = m_gradient.size();
                for (qsizetype i = 0; i < n; ++i)
                    g.setColorAt(n == 1 ? 0.0 : double(i) / double(n - 1), m_gradient[i]);
                p.fillPath(path, g);
            });
        if (border)
            m_cache.addLayer(this, [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                // The border lies inside the outline, as on the phone.
                p.setClipPath(path);
                // The pen is twice the width and clipped to the outline, so only the inner half
                // shows and the border is m_borderWidth wide inside.
                p.strokePath(path, QPen(m_borderColor, m_borderWidth * 2));
            });
    }
    m_cache.paint(painter, event->region());
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Clearing the flag lets the next setNeedsLayout queue again; a call already queued still runs
    // layoutSubviews once more.
    m_layoutPending = false;
    layoutSubviews();
}

void View::setNeedsLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    // With the view as context object, Qt drops the queued call if the view is destroyed first.
    QMetaObject::invokeMethod(this, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
}

void View::layoutIfNeeded()
{
    // Lays out whether or not a request is pending.
    m_layoutPending = false;
    layoutSubviews();
}

bool View::event(QEvent* event)
{
    return QWidget::event(event);
}
