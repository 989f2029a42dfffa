#include "SpriteNode.h"

#include "platform/ui/Images.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

SpriteNode::SpriteNode(const QString& image, const QString& name) : SceneNode(name)
{
    setFlag(ItemHasNoContents, false);
    if (!image.isEmpty())
        setTexture(image, true);
}

SpriteNode* SpriteNode::withColor(const QColor& color, const QSizeF& size, const QString& name)
{
    auto* sprite = new SpriteNode({}, name);
    sprite->setColor(color);
    sprite->setSize(size);
    return sprite;
}

void SpriteNode::setTexture(const QString& image, bool resize)
{
    willChangeContent();
    if (image != m_image) {
        m_picture = QPixmap();
        m_picturePixels = QSize();
    }
    m_image = image;
    if (resize)
        setSize(Images::naturalSize(image));
    update();
}

namespace {

qreal boundedSide(qreal side)
{
    return std::isfinite(side) ? std::clamp<qreal>(side, 0, SpriteNode::maxSize) : 0;
}

} // namespace

void SpriteNode::setSize(const QSizeF& size)
{
    const QSizeF bounded(boundedSide(size.width()), boundedSide(size.height()));
    if (bounded == m_size)
        return;
    willChangeContent();
    prepareGeometryChange();
    m_size = bounded;
}

void SpriteNode::setAnchorPoint(const QPointF& anchor)
{
    if (anchor == m_anchor)
        return;
    willChangeContent();
    prepareGeometryChange();
    m_anchor = anchor;
}

void SpriteNode::setColor(const QColor& color)
{
    willChangeContent();
    m_color = color;
    update();
}

QRectF SpriteNode::boundingRect() const
{
    return QRectF(-m_anchor.x() * m_size.width(), -(1 - m_anchor.y()) * m_size.height(), m_size.width(),
                  m_size.height());
}

QSize SpriteNode::imagePixels(const QSizeF& size, qreal deviceScale)
{
    const qreal scale = std::max<qreal>(deviceScale, 0.01);
    const qreal width = size.width() * scale;
    const qreal height = size.height() * scale;
    // Written so that NaN fails too.
    if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height)))
        return {};
    const auto side = [](qreal pixels) {
        return int(std::lround(std::clamp<qreal>(pixels, 1, maxImageSide)));
    };
    return QSize(side(width), side(height));
}

const QPixmap& SpriteNode::picture(const QSize& pixels)
{
    if (pixels != m_picturePixels) {
        m_picture = Images::pixmap(m_image, pixels);
        m_picturePixels = pixels;
        m_rimmed = QPixmap();
    }
    return m_picture;
}

void SpriteNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF rect = boundingRect();
    if (rect.isEmpty())
        return;
    if (m_image.isEmpty()) {
        if (m_color.alpha() > 0)
            painter->fillRect(rect, m_color);
        return;
    }
    const QTransform& device = painter->deviceTransform();
    // Upright and not mirrored, as nearly every sprite is: the picture is
    // rendered at the size it covers on screen and copied onto whole device
    // pixels, with no resampling on any frame.
    if (const QSize pixels = copiedPixels(device, rect, Rounding::Nearest); !pixels.isEmpty()) {
        const QPixmap& shown = picture(pixels);
        if (shown.isNull())
            return;
        blit(painter, snappedDevicePoint(device, rect.topLeft()), shown);
        return;
    }
    // Turned, mirrored or blown up past the bound: rendered at the
    // resolution it is shown at, up to that bound, and drawn transformed,
    // about the same whole-pixel origin an upright sprite is placed from,
    // so that it keeps to its parent pixel for pixel as upright ones do.
    const QPixmap& shown = picture(imagePixels(rect.size(), std::sqrt(std::abs(device.determinant()))));
    if (shown.isNull())
        return;
    // Drawn with a clear pixel around it and without smoothing the frame's
    // edges: sampling the picture smoothly into its clear rim softens its
    // edges as much, and the fill then takes one span a row and stays off
    // Qt's thread pool (smoothed edges take several, and a turned sprite
    // would wake the pool every frame it turns).
    if (m_rimmed.isNull()) {
        QImage rimmed(shown.size() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        rimmed.fill(Qt::transparent);
        QPainter p(&rimmed);
        p.drawPixmap(1, 1, shown);
        p.end();
        m_rimmed = QPixmap::fromImage(std::move(rimmed));
    }
    const qreal texelWidth = rect.width() / shown.width();
    const qreal texelHeight = rect.height() / shown.height();
    const QRectF target = rect.adjusted(-texelWidth, -texelHeight, texelWidth, texelHeight);
    painter->save();
    const QPointF shift = snappedDevicePoint(device, QPointF()) - device.map(QPointF());
    const QTransform world = painter->worldTransform();
    bool invertible = false;
    const QTransform beyondWorld = world.inverted(&invertible) * device;
    if (invertible && beyondWorld.isInvertible())
        painter->setWorldTransform(world * beyondWorld * QTransform::fromTranslate(shift.x(), shift.y()) *
                                   beyondWorld.inverted());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing, false);
    drawInBands(painter, painter->deviceTransform().mapRect(target),
                [&] { painter->drawPixmap(target, m_rimmed, QRectF(m_rimmed.rect())); });
    painter->restore();
}

bool SpriteNode::drawsOnWholePixels(const QTransform& device) const
{
    const QRectF rect = boundingRect();
    if (rect.isEmpty())
        return true;
    if (m_image.isEmpty())
        return m_color.alpha() == 0; // a filled rectangle is drawn where it is, in fractions of pixels
    // Copied or drawn transformed, a picture is placed from its whole-pixel origin.
    return device.isInvertible();
}

QSize SpriteNode::copiedPixels(const QTransform& device, const QRectF& rect, Rounding rounding)
{
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0)
        return {};
    const QRectF target = device.mapRect(rect);
    const auto whole = [rounding](qreal length) {
        return int(rounding == Rounding::Up ? std::ceil(length) : std::lround(length));
    };
    const QSize pixels(whole(target.width()), whole(target.height()));
    if (pixels.isEmpty() || pixels.width() > maxImageSide || pixels.height() > maxImageSide)
        return {};
    return pixels;
}
