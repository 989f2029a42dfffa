#include "ImageButton.h"

#include <QPainter>

ImageButton::ImageButton(const QString& image, QWidget* parent) : Button(parent), m_image(image) {}

void ImageButton::setImage(const QString& image)
{
    m_image = image;
    update();
}

void ImageButton::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (isHighlighted())
        p.setOpacity(0.6);
    Images::paint(&p, m_image, QRectF(rect()), Images::ContentMode::AspectFit, m_tint);
}
