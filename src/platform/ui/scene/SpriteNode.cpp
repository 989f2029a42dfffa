#include "SpriteNode.h"

#include "platform/ui/Images.h"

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
    prepareGeometryChange();
    m_size = bounded;
}

void SpriteNode::setAnchorPoint(const QPointF& anchor)
{
    if (anchor == m_anchor)
        return;
    prepareGeometryChange();
    m_anchor = anchor;
}

void SpriteNode::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QRectF SpriteNode::localRect() const
{
    return QRectF(-m_anchor.x() * m_size.width(), -m_anchor.y() * m_size.height(), m_size.width(),
                  m_size.height());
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
    // Rendered at the resolution it is shown at, up to a bound: a picture
    // blown up past it is stretched rather than rendered ever larger.
    const QPixmap picture = Images::pixmap(
        m_image, imagePixels(rect.size(), std::sqrt(std::abs(painter->deviceTransform().determinant()))));
    if (picture.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, picture, QRectF(picture.rect()));
    painter->restore();
}
