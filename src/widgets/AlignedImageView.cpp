/*
 * Paints its picture at natural size times a scale, placed by alignment within the view and
 * clipped at the view's edges.
 */
#include "widgets/AlignedImageView.h"

#include <QPainter>

AlignedImageView::AlignedImageView(const QString& image, Qt::Alignment alignment, QWidget* parent)
    : ImageView(image, Images::ContentMode::ScaleToFill, parent), m_alignment(alignment)
{
}

void AlignedImageView::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void AlignedImageView::setScale(qreal scale)
{
    // Zero or a negative scale falls back to 1.
    m_scale = scale > 0 ? scale : 1;
    update();
}

QSizeF AlignedImageView::drawnSize() const
{
    return Images::naturalSize(image()) * m_scale;
}

QRectF AlignedImageView::placedRect(const QSizeF& imageSize, const QRectF& bounds, Qt::Alignment alignment)
{
    QRectF placed(QPointF(), imageSize);
    // Right wins over left and bottom over top; with neither flag on an axis the picture is
    // centred. A 100 by 50 picture in a 300 by 200 view at AlignRight | AlignVCenter lands at x
    // 200, y 75.
    if (alignment & Qt::AlignRight)
        placed.moveRight(bounds.right());
    else if (alignment & Qt::AlignLeft)
        placed.moveLeft(bounds.left());
    else
        placed.moveLeft(bounds.center().x() - imageSize.width() / 2);
    if (alignment & Qt::AlignBottom)
        placed.moveBottom(bounds.bottom());
    else if (alignment & Qt::AlignTop)
        placed.moveTop(bounds.top());
    else
        placed.moveTop(bounds.center().y() - imageSize.height() / 2);
    return placed;
}

void AlignedImageView::paintEvent(QPaintEvent*)
{
    const QSizeF size = drawnSize();
    // Nothing is drawn when the picture has no size.
    if (size.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect());
    Images::paint(&p, image(), placedRect(size, QRectF(rect()), m_alignment));
}
