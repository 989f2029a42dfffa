/*
 * Draws the image aspect-fit, with an optional tint, through a PaintCache. Each setter invalidates
 * the cache, and the next paint rebuilds it. While pressed, the cache is painted at 0.6 opacity.
 */
#include "ImageButton.h"

#include <QPaintEvent>
#include <QPainter>

ImageButton::ImageButton(const QString& image, QWidget* parent) : Button(parent), m_image(image) {}

void ImageButton::setImage(const QString& image)
{
    m_image = image;
    // The layer holds the old image until it is rebuilt.
    m_cache.invalidate();
    update();
}

void ImageButton::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    m_cache.invalidate();
    update();
}

void ImageButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_cache.isValid(this, painter)) {
        m_cache.begin(this, painter);
        m_cache.addLayer(this, [this](QPainter& p) {
            Images::paint(&p, m_image, QRectF(rect()), Images::ContentMode::AspectFit, m_tint);
        });
    }
    m_cache.paint(painter, event->region(), isHighlighted() ? 0.6 : 1.0);
}
