#pragma once

#include "platform/ui/ImageView.h"

/// A picture drawn at its own size against the edges an alignment names:
/// the phone's content modes "right" (Qt::AlignRight | Qt::AlignVCenter),
/// "bottom right" (Qt::AlignRight | Qt::AlignBottom) and their kin. What
/// does not fit is cut off at the view's edges, never scaled to fit. A
/// scale other than 1 draws the picture that much larger (art drawn small).
class AlignedImageView : public ImageView {
    Q_OBJECT
public:
    AlignedImageView(const QString& image, Qt::Alignment alignment, QWidget* parent = nullptr);

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    /// The picture's size as drawn.
    QSizeF drawnSize() const;

    /// Where the picture lands in a view of `bounds`.
    static QRectF placedRect(const QSizeF& imageSize, const QRectF& bounds, Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment m_alignment;
    qreal m_scale = 1;
};
