#pragma once

#include "Button.h"
#include "Images.h"
#include "PaintCache.h"

#include <QColor>
#include <optional>

/// A button that is just a picture (the game screen's small round icons,
/// back arrows). It dims a little while pressed.
class ImageButton : public Button {
    Q_OBJECT
public:
    explicit ImageButton(const QString& image, QWidget* parent = nullptr);

    QString image() const { return m_image; }
    void setImage(const QString& image);
    void setTint(std::optional<QColor> tint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateHighlight() override { update(); }

private:
    QString m_image;
    std::optional<QColor> m_tint;
    PaintCache m_cache;
};
