#include "ImageView.h"

#include <QPainter>
#include <QPainterPath>

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QString& image, Images::ContentMode mode, QWidget* parent) : ImageView(parent)
{
    m_mode = mode;
    setImage(image);
}

void ImageView::setImage(const QString& name)
{
    m_image = name;
    update();
}

void ImageView::setContentMode(Images::ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void ImageView::setBorder(qreal width, const QColor& color)
{
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

QSize ImageView::sizeHint() const
{
    const QSizeF natural = Images::naturalSize(m_image);
    return natural.isEmpty() ? QSize(0, 0) : natural.toSize();
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    if (m_radius > 0)
        p.setClipPath(outline);
    if (!m_image.isEmpty())
        Images::paint(&p, m_image, QRectF(rect()), m_mode, m_tint);
    if (m_borderWidth > 0) {
        p.setClipPath(outline);
        p.strokePath(outline, QPen(m_borderColor, m_borderWidth * 2));
    }
}
