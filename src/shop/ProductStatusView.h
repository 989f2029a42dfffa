#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class ImageView;
class Label;
class View;

/// The price pill above a product tile: a rounded pill with a small pointer
/// under it, a tick (when its owner shows one) and a text. With a price the
/// pill is orange, without one grey. As wide as its content (sizeHint), 30
/// high. Children: "view_background" (the pill), "imageView_bottom" (the
/// pointer), "imageView_tick", "label".
class ProductStatusView : public QWidget {
    Q_OBJECT
public:
    explicit ProductStatusView(QWidget* parent = nullptr);

    std::optional<qint64> price() const { return m_price; }
    void setPrice(std::optional<qint64> price);
    void setText(const QString& text);
    QString text() const;
    void setTickVisible(bool visible);

    /// The pill's gradient, top first, and the pointer's tint.
    QList<QColor> pillColors() const;
    QColor pointerColor() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void layoutContent();

    std::optional<qint64> m_price;
    View* m_pill;
    ImageView* m_pointer;
    ImageView* m_tick;
    Label* m_label;
};
