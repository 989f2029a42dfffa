#include "PaintCache.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>

bool PaintCache::isValid(const QWidget* widget) const
{
    return m_valid && m_size == widget->size() && m_ratio == widget->devicePixelRatioF();
}

void PaintCache::invalidate()
{
    m_valid = false;
    m_layers.clear();
}

void PaintCache::begin(const QWidget* widget)
{
    m_layers.clear();
    m_size = widget->size();
    m_ratio = widget->devicePixelRatioF();
    m_valid = true;
}

void PaintCache::addLayer(const QWidget* widget, const std::function<void(QPainter&)>& draw)
{
    const QSize pixels(int(std::ceil(m_size.width() * m_ratio)), int(std::ceil(m_size.height() * m_ratio)));
    if (pixels.isEmpty())
        return;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_ratio);
    // Text in points comes out as large as on the widget's screen.
    image.setDotsPerMeterX(int(std::lround(widget->logicalDpiX() / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(widget->logicalDpiY() / 0.0254)));
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // What a painter on the widget starts with.
        painter.setPen(widget->palette().color(widget->foregroundRole()));
        painter.setBrush(widget->palette().brush(widget->backgroundRole()));
        painter.setFont(widget->font());
        painter.setLayoutDirection(widget->layoutDirection());
        draw(painter);
    }
    m_layers.push_back(QPixmap::fromImage(std::move(image)));
}

void PaintCache::paint(QWidget* widget, const QRegion& region, qreal opacity) const
{
    if (m_layers.empty() || opacity <= 0)
        return;
    QPainter painter(widget);
    painter.setOpacity(opacity);
    const QRect bounds = widget->rect();
    for (const QRect& part : region) {
        const QRect whole = part & bounds;
        // One plain rectangle at a time: Qt copies into a rectangular clip
        // with its fast blits, and clips against a region span by span. And
        // in bands: Qt hands a larger copy to its thread pool, whose wake-ups
        // cost more than the copy.
        for (int top = whole.top(); top <= whole.bottom(); top += bandRows) {
            const QRect rect = whole & QRect(whole.left(), top, whole.width(), bandRows);
            if (rect.isEmpty())
                continue;
            painter.setClipRect(rect);
            const QRectF source(QPointF(rect.topLeft()) * m_ratio, QSizeF(rect.size()) * m_ratio);
            for (const QPixmap& layer : m_layers)
                painter.drawPixmap(QPointF(rect.topLeft()), layer, source);
        }
    }
}
