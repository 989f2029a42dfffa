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

QSize PaintCache::pixelsFor(const QSizeF& size, const QTransform& device)
{
    // Upright and unmirrored (every screen of the game): the size on the
    // device, a whisker of rounding aside. Otherwise, turned or mirrored,
    // the size at the transform's overall scale.
    qreal sx = device.m11();
    qreal sy = device.m22();
    if (device.type() > QTransform::TxScale || sx <= 0 || sy <= 0)
        sx = sy = std::sqrt(std::abs(device.determinant()));
    const auto whole = [](qreal pixels) { return int(std::ceil(pixels - 1e-6)); };
    return QSize(whole(size.width() * sx), whole(size.height() * sy));
}

bool PaintCache::isValid(const QWidget* widget, const QPainter& painter) const
{
    return m_valid && m_size == widget->size() && m_pixels == pixelsFor(QSizeF(m_size), painter.deviceTransform());
}

void PaintCache::invalidate()
{
    m_valid = false;
    m_layers.clear();
}

void PaintCache::begin(const QWidget* widget, const QPainter& painter)
{
    m_layers.clear();
    m_size = widget->size();
    m_pixels = pixelsFor(QSizeF(m_size), painter.deviceTransform());
    m_valid = true;
}

void PaintCache::addLayer(const QWidget* widget, const std::function<void(QPainter&)>& draw)
{
    if (m_pixels.isEmpty() || m_size.isEmpty())
        return;
    const qsizetype rowBytes = qsizetype(m_pixels.width()) * 4;
    uchar* memory = LayerMemory::shared().take(rowBytes * m_pixels.height());
    if (!memory)
        return;
    QImage image(memory, m_pixels.width(), m_pixels.height(), rowBytes, QImage::Format_ARGB32_Premultiplied,
                 &LayerMemory::give, memory);
    // Text in points comes out as large as on the widget's screen.
    image.setDotsPerMeterX(int(std::lround(widget->logicalDpiX() / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(widget->logicalDpiY() / 0.0254)));
    // Transparent already: zeroed by LayerMemory (QImage::fill() would hand
    // a large image to Qt's thread pool, whose wake-ups cost more).
    {
        QPainter painter(&image);
        // The widget fills the layer to its last whole pixel: the layer is
        // copied with its edges where Qt starts and ends the widget's pixels,
        // and a last column only partly covered would let what lies beneath
        // show through a seam.
        const qreal sx = qreal(m_pixels.width()) / m_size.width();
        const qreal sy = qreal(m_pixels.height()) / m_size.height();
        if (sx != 1 || sy != 1)
            painter.scale(sx, sy);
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
    if (m_pixels.isEmpty() || picture.size() != m_pixels)
        return false;
    QImage layer = picture;
    if (layer.devicePixelRatio() != 1)
        layer.setDevicePixelRatio(1);
    m_layers.push_back(std::move(layer));
    return true;
}

void PaintCache::paint(QPainter& painter, const QRegion& region, qreal opacity) const
{
    if (m_layers.empty() || opacity <= 0)
        return;
    const qreal opacityBefore = painter.opacity();
    painter.setOpacity(opacityBefore * opacity);
    const QTransform device = painter.deviceTransform();
    const QRect bounds(QPoint(), m_size);
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0 &&
        pixelsFor(QSizeF(m_size), device) == m_pixels) {
        // Pixel for pixel, from the whole device pixel Qt starts the
        // widget's pixels at (the nearest, as its clip does).
        const QPoint origin(qRound(device.dx()), qRound(device.dy()));
        QRegion area;
        for (const QRect& part : region) {
            const QRect inside = part & bounds;
            if (!inside.isEmpty())
                area += onDevice(device, inside);
        }
        copyToDevice(painter, origin, m_layers, area);
    } else {
        // Turned or mirrored: drawn through the transform, smoothly.
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal sx = qreal(m_pixels.width()) / m_size.width();
        const qreal sy = qreal(m_pixels.height()) / m_size.height();
        for (const QRect& rect : bands(painter, region, bounds)) {
            painter.setClipRect(rect);
            const QRectF source(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy);
            for (const QImage& layer : m_layers)
                painter.drawImage(QRectF(rect), layer, source);
        }
        painter.setClipping(false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    }
    painter.setOpacity(opacityBefore);
}

QRect PaintCache::onDevice(const QTransform& device, const QRect& rect)
{
    const auto point = [&device](int x, int y) {
        return QPoint(qRound(device.m11() * x + device.dx()), qRound(device.m22() * y + device.dy()));
    };
    return QRect(point(rect.left(), rect.top()),
                 point(rect.left() + rect.width(), rect.top() + rect.height()) - QPoint(1, 1));
}

void PaintCache::copyToDevice(QPainter& painter, const QPoint& origin, std::span<const QImage> images,
                              const QRegion& area)
{
    if (images.empty())
        return;
    const QRect shown(origin, images.front().size());
    const QTransform world = painter.worldTransform();
    // What lies between the world and the device's pixels (the desktop
    // frame's scale, the screen's pixel ratio) undone: one pixel of a
    // picture is one pixel of the device.
    painter.setWorldTransform((world.inverted() * painter.deviceTransform()).inverted());
    for (const QRect& whole : area) {
        const QRect part = whole & shown;
        for (int top = part.top(); top <= part.bottom(); top += bandDeviceRows) {
            const QRect band = part & QRect(part.left(), top, part.width(), bandDeviceRows);
            for (const QImage& image : images)
                painter.drawImage(band.topLeft(), image, band.translated(-origin));
        }
    }
    painter.setWorldTransform(world);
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

QList<QRect> PaintCache::clusters(const QRegion& region, int gap)
{
    QList<QRect> result;
    for (const QRect& rect : region) {
        QRect merged = rect;
        // Absorb every cluster the growing rectangle now reaches.
        for (bool grew = true; grew;) {
            grew = false;
            for (qsizetype i = 0; i < result.size(); ++i) {
                if (result[i].adjusted(-gap, -gap, gap, gap).intersects(merged)) {
                    merged |= result.takeAt(i);
                    grew = true;
                    break;
                }
            }
        }
        result.append(merged);
    }
    return result;
}
