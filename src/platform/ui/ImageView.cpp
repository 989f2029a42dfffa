/*
 * A view that ignores the mouse and draws an image with a content mode, tint, corner radius and
 * border. Setters store the value, invalidate the PaintCache and schedule a repaint. paintEvent()
 * rebuilds the layers only when the cache is not valid, using a ready-made pixmap through
 * addWholePicture() where it can.
 */
#include "ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    // Clicks pass to what lies below, such as a parent button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QString& image, Images::ContentMode mode, QWidget* parent) : ImageView(parent)
{
    m_mode = mode;
    m_cache.invalidate();
    setImage(image);
}

void ImageView::setImage(const QString& name)
{
    m_image = name;
    m_cache.invalidate();
    update();
}

void ImageView::setContentMode(Images::ContentMode mode)
{
    m_mode = mode;
    m_cache.invalidate();
    update();
}

void ImageView::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    m_cache.invalidate();
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    m_cache.invalidate();
    update();
}

void ImageView::setBorder(qreal width, const QColor& color)
{
    m_borderWidth = width;
    m_borderColor = color;
    m_cache.invalidate();
    update();
}

QSize ImageView::sizeHint() const
{
    const QSizeF natural = Images::naturalSize(m_image);
    // An image with no natural size asks for no space.
    return natural.isEmpty() ? QSize(0, 0) : natural.toSize();
}

bool ImageView::addWholePicture()
{
    // Square corners and a picture that covers the view exactly, pixel for
    // pixel: the picture is its own layer.
    if (m_radius > 0 || m_mode == Images::ContentMode::Center)
        return false;
    // A false result makes paintEvent() paint the picture as a layer instead.
    const QRectF bounds(rect());
    // Only a fitted rectangle equal to the bounds qualifies; AspectFit on a view of a different
    // shape leaves margins and fails here.
    if (Images::fittedRect(Images::naturalSize(m_image), bounds, m_mode) != bounds)
        return false;
    return m_cache.addPicture(Images::pixmap(m_image, m_cache.pixelSize(), m_tint).toImage());
}

void ImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_cache.isValid(this, painter)) {
        // The picture (clipped to the rounded outline) and the border, each
        // a layer of its own (see PaintCache).
        m_cache.begin(this, painter);
        QPainterPath outline;
        // Both layers share the outline; a zero radius gives the plain rectangle.
        outline.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        if (!m_image.isEmpty() && !addWholePicture())
            m_cache.addLayer(this, [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                if (m_radius > 0)
                    p.setClipPath(outline);
                Images::paint(&p, m_image, QRectF(rect()), m_mode, m_tint);
            });
        if (m_borderWidth > 0)
            m_cache.addLayer(this, [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setClipPath(outline);
                // The stroke is twice as wide and clipped to the outline, so only its inner half
                // shows: width 2 paints 2 points inside the edge.
                p.strokePath(outline, QPen(m_borderColor, m_borderWidth * 2));
            });
    }
    // Only the region that needs repainting is drawn.
    m_cache.paint(painter, event->region());
}
