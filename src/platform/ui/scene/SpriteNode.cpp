#include "SpriteNode.h"

#include "platform/ui/Images.h"

#include <QPainter>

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

void SpriteNode::setSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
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

void SpriteNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF rect = boundingRect();
    if (rect.isEmpty())
        return;
    if (!m_image.isEmpty())
        Images::paint(painter, m_image, rect);
    else if (m_color.alpha() > 0)
        painter->fillRect(rect, m_color);
}
