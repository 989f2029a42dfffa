#pragma once

#include "Images.h"
#include "PaintCache.h"

#include <QColor>
#include <QWidget>

#include <optional>

/// Shows a picture by asset name. Corner radius and border clip and frame
/// the picture; a tint recolours it (for pictures drawn as templates).
/// Image views never take taps.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QString& image, Images::ContentMode mode = Images::ContentMode::AspectFit,
                       QWidget* parent = nullptr);

    QString image() const { return m_image; }
    /// An empty name shows nothing.
    void setImage(const QString& name);
    void setContentMode(Images::ContentMode mode);
    void setTint(std::optional<QColor> tint);
    void setCornerRadius(qreal radius);
    void setBorder(qreal width, const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Keeps the picture itself as the layer when it covers the view
    /// exactly; false when it must be drawn into one.
    bool addWholePicture();

    QString m_image;
    Images::ContentMode m_mode = Images::ContentMode::AspectFit;
    std::optional<QColor> m_tint;
    qreal m_radius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor;
    PaintCache m_cache;
};
