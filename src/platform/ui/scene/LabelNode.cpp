/*
 * Lays out and paints a text node. Each setter that changes layout calls relayout(), which picks
 * the font and computes m_rect, centred vertically on the node's origin and placed across by
 * alignment. When copiedPixels() finds that the rect maps onto whole device pixels, paint()
 * renders the text once into a cached pixmap at the device scale and blits it to a snapped point.
 * Otherwise it draws the text directly. A change of colour only drops the cache, because the rect
 * does not depend on it.
 */
#include "LabelNode.h"

#include "SpriteNode.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

LabelNode::LabelNode(const QString& text, const QString& name) : SceneNode(name), m_text(text)
{
    // Clearing ItemHasNoContents lets Qt call paint() for this item.
    setFlag(ItemHasNoContents, false);
    relayout();
}

void LabelNode::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void LabelNode::setFontName(const QString& face)
{
    if (face == m_fontName)
        return;
    m_fontName = face;
    relayout();
}

void LabelNode::setFontSize(qreal points)
{
    if (points == m_fontSize)
        return;
    m_fontSize = points;
    relayout();
}

void LabelNode::setFontColor(const QColor& color)
{
    willChangeContent();
    m_fontColor = color;
    // No relayout is needed, since the colour does not change the text's size; dropping the pixmap
    // makes the next paint draw it again.
    m_picture = QPixmap();
    update();
}

void LabelNode::setHorizontalAlignment(Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    relayout();
}

void LabelNode::relayout()
{
    willChangeContent();
    // QGraphicsItem requires this before boundingRect() changes, and m_rect changes below.
    prepareGeometryChange();
    m_picture = QPixmap();
    m_font = Fonts::manrope(m_fontName, m_fontSize);
    if (m_text.isEmpty()) {
        m_rect = QRectF();
        return;
    }
    // Example: text 80 wide and 20 high gives (-40,-10,80,20) centred, (0,-10,80,20) left-aligned
    // and (-80,-10,80,20) right-aligned.
    const QSizeF size = QFontMetricsF(m_font).size(0, m_text);
    qreal left = -size.width() / 2;
    if (m_alignment == Alignment::Left)
        left = 0;
    else if (m_alignment == Alignment::Right)
        left = -size.width();
    m_rect = QRectF(QPointF(left, -size.height() / 2), size);
}

QRectF LabelNode::boundingRect() const
{
    return m_rect;
}

bool LabelNode::drawsOnWholePixels(const QTransform& device) const
{
    return m_text.isEmpty() || !SpriteNode::copiedPixels(device, m_rect, SpriteNode::Rounding::Up).isEmpty();
}

void LabelNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_text.isEmpty())
        return;
    const QTransform& device = painter->deviceTransform();
    if (const QSize pixels = SpriteNode::copiedPixels(device, m_rect, SpriteNode::Rounding::Up);
        !pixels.isEmpty()) {
        const QSizeF scale(device.m11(), device.m22());
        // The pixmap is rebuilt only when it is missing or the device scale has changed, so plain
        // moves reuse it.
        if (m_picture.isNull() || scale != m_pictureScale) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHints(painter->renderHints());
            p.scale(scale.width(), scale.height());
            p.translate(-m_rect.topLeft());
            drawText(&p);
            p.end();
            m_picture = QPixmap::fromImage(std::move(image));
            m_pictureScale = scale;
        }
        blit(painter, snappedDevicePoint(device, m_rect.topLeft()), m_picture);
        return;
    }
    // Fallback when the rect does not land on whole pixels: the text is drawn as text, and
    // save/restore keeps the font and pen from leaking to other items.
    painter->save();
    drawText(painter);
    painter->restore();
}

void LabelNode::drawText(QPainter* painter) const
{
    // The flags match the side m_rect was placed on, so the text fills the rect that relayout()
    // measured.
    Qt::Alignment flags = Qt::AlignVCenter;
    if (m_alignment == Alignment::Left)
        flags |= Qt::AlignLeft;
    else if (m_alignment == Alignment::Right)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignHCenter;
    painter->setFont(m_font);
    painter->setPen(m_fontColor);
    painter->drawText(m_rect, int(flags), m_text);
}
