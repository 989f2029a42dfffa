#include "PaintCache.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// The memory of layers thrown away, kept for new layers of the same size: a
// screen opened again, a view laid out anew. Fresh memory of that size comes
// from the system untouched, and the first write to each of its pages stops
// the process (on a virtual machine, for longer than drawing the layer).
class LayerMemory {
public:
    static LayerMemory& shared()
    {
        // Never destroyed: a layer may outlive the statics at exit.
        static auto* memory = new LayerMemory;
        return *memory;
    }

    // A zeroed block of `bytes` (aligned for any pixel format).
    uchar* take(qsizetype bytes)
    {
        Block block;
        {
            const std::lock_guard lock(m_mutex);
            const auto it = std::find_if(m_free.begin(), m_free.end(),
                                         [bytes](const Block& b) { return b.bytes == bytes; });
            if (it != m_free.end()) {
                block = *it;
                m_free.erase(it);
                m_kept -= bytes;
            }
        }
        if (!block.start) {
            block.start = static_cast<uchar*>(std::malloc(size_t(header + bytes)));
            if (!block.start)
                return nullptr;
            block.bytes = bytes;
            std::memcpy(block.start, &bytes, sizeof bytes);
        }
        uchar* pixels = block.start + header;
        std::memset(pixels, 0, size_t(bytes));
        return pixels;
    }

    // Takes back a block from take(); the oldest kept go when too many are.
    static void give(void* pixels)
    {
        uchar* start = static_cast<uchar*>(pixels) - header;
        qsizetype bytes = 0;
        std::memcpy(&bytes, start, sizeof bytes);
        shared().keep({start, bytes});
    }

private:
    struct Block {
        uchar* start = nullptr;
        qsizetype bytes = 0;
    };
    static constexpr qsizetype header = 64;
    static constexpr qsizetype limit = 32 * 1024 * 1024;

    void keep(Block block)
    {
        std::vector<Block> dropped;
        {
            const std::lock_guard lock(m_mutex);
            m_free.push_back(block);
            m_kept += block.bytes;
            while (m_kept > limit && !m_free.empty()) {
                dropped.push_back(m_free.front());
                m_kept -= m_free.front().bytes;
                m_free.pop_front();
            }
        }
        for (const Block& b : dropped)
            std::free(b.start);
    }

    std::mutex m_mutex;
    std::deque<Block> m_free;
    qsizetype m_kept = 0;
};

} // namespace

bool PaintCache::isOpaque(const QImage& image)
{
    // Stops at the first pixel that is not opaque: most layers have one in
    // their first row.
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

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
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    uchar* memory = LayerMemory::shared().take(rowBytes * pixels.height());
    if (!memory)
        return;
    QImage image(memory, pixels.width(), pixels.height(), rowBytes, QImage::Format_ARGB32_Premultiplied,
                 &LayerMemory::give, memory);
    image.setDevicePixelRatio(m_ratio);
    // Text in points comes out as large as on the widget's screen.
    image.setDotsPerMeterX(int(std::lround(widget->logicalDpiX() / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(widget->logicalDpiY() / 0.0254)));
    // Transparent already: zeroed by LayerMemory (QImage::fill() would hand
    // a large image to Qt's thread pool, whose wake-ups cost more).
    {
        QPainter painter(&image);
        // What a painter on the widget starts with.
        painter.setPen(widget->palette().color(widget->foregroundRole()));
        painter.setBrush(widget->palette().brush(widget->backgroundRole()));
        painter.setFont(widget->font());
        painter.setLayoutDirection(widget->layoutDirection());
        draw(painter);
    }
    // A layer with no transparent pixel is copied as a plain block of rows
    // (what a pixmap made from it would have found for itself).
    if (isOpaque(image))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    m_layers.push_back(std::move(image));
}

bool PaintCache::addPicture(const QImage& picture)
{
    const QSize pixels(int(std::ceil(m_size.width() * m_ratio)), int(std::ceil(m_size.height() * m_ratio)));
    if (pixels.isEmpty() || picture.size() != pixels)
        return false;
    QImage layer = picture;
    if (layer.devicePixelRatio() != m_ratio)
        layer.setDevicePixelRatio(m_ratio);
    m_layers.push_back(std::move(layer));
    return true;
}

void PaintCache::paint(QWidget* widget, const QRegion& region, qreal opacity) const
{
    if (m_layers.empty() || opacity <= 0)
        return;
    QPainter painter(widget);
    painter.setOpacity(opacity);
    // One plain rectangle at a time: Qt copies into a rectangular clip with
    // its fast blits, and clips against a region span by span.
    for (const QRect& rect : bands(painter, region, widget->rect())) {
        painter.setClipRect(rect);
        const QRectF source(QPointF(rect.topLeft()) * m_ratio, QSizeF(rect.size()) * m_ratio);
        for (const QImage& layer : m_layers)
            painter.drawImage(QPointF(rect.topLeft()), layer, source);
    }
}

QList<QRect> PaintCache::bands(const QPainter& painter, const QRegion& region, const QRect& bounds)
{
    // Shown through a scaled view (the desktop frame), a widget's row covers
    // several rows of the window.
    const QTransform& device = painter.deviceTransform();
    const qreal scale = std::max(std::abs(device.m22()), std::abs(device.m21()));
    const int rows = std::max(1, int(std::floor(bandDeviceRows / std::max(scale, qreal(1e-3)))));
    QList<QRect> parts;
    for (const QRect& part : region) {
        const QRect whole = part & bounds;
        for (int top = whole.top(); top <= whole.bottom(); top += rows) {
            const QRect rect = whole & QRect(whole.left(), top, whole.width(), rows);
            if (!rect.isEmpty())
                parts.append(rect);
        }
    }
    return parts;
}
