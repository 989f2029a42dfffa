#pragma once

#include "SceneNode.h"

#include <QColor>
#include <QPixmap>
#include <QSizeF>

/// A node that draws a picture (an SVG asset by name) stretched to its
/// size, or a plain coloured rectangle when it has no picture. Its anchor
/// says which point of the rectangle sits at its position: (0, 0) is the
/// bottom-left corner, (0.5, 0.5) the centre.
class SpriteNode : public SceneNode {
    Q_OBJECT
public:
    /// A sprite of the picture at the picture's own size.
    explicit SpriteNode(const QString& image = {}, const QString& name = {});
    /// A coloured rectangle.
    static SpriteNode* withColor(const QColor& color, const QSizeF& size, const QString& name = {});

    QString texture() const { return m_image; }
    /// Shows another picture; with `resize` the sprite takes its natural size.
    void setTexture(const QString& image, bool resize = false);
    QSizeF size() const { return m_size; }
    /// Each side is kept within 0 to maxSize (a side that is not a number is 0).
    void setSize(const QSizeF& size);
    static constexpr qreal maxSize = 4096;
    QPointF anchorPoint() const { return m_anchor; }
    void setAnchorPoint(const QPointF& anchor);
    /// Fills the frame when there is no picture.
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    /// The pixels a picture `size` points large is rendered at when shown
    /// `deviceScale` times enlarged: at most maxImageSide a side, however
    /// large the sprite, its scales and the view's make it; empty when
    /// there is nothing sensible to render.
    static QSize imagePixels(const QSizeF& size, qreal deviceScale);
    static constexpr int maxImageSide = 4096;
    /// How copies are sized on whole pixels: a sprite's picture to the
    /// nearest, a label's text up, so that no glyph is cut off.
    enum class Rounding { Nearest, Up };
    /// The pixels something upright covering `rect` is copied at under
    /// `device`; empty when it is turned, mirrored or too large to be copied
    /// and is drawn transformed instead.
    static QSize copiedPixels(const QTransform& device, const QRectF& rect, Rounding rounding);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    bool drawsOnWholePixels(const QTransform& device) const override;

private:
    /// The picture rendered at exactly `pixels`, kept for the next frame: a
    /// sprite drawn at the same size again only copies pixels.
    const QPixmap& picture(const QSize& pixels);

    QString m_image;
    QSizeF m_size;
    QPointF m_anchor{0.5, 0.5};
    QColor m_color{Qt::transparent};
    QPixmap m_picture;
    QSize m_picturePixels;
    // The picture with a clear pixel around it, for drawing it turned.
    QPixmap m_rimmed;
};
