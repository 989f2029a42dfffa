#pragma once

#include "core/Link.h"

#include <QWidget>

#include <functional>

class ImageView;
class UIDefaultButton;
class View;

/// An answer that offers a brand logo or an app interface: a white card with
/// the picture and a buy button. Only the button answers; the card itself
/// does not.
class GameLogoCell : public QWidget {
    Q_OBJECT
public:
    explicit GameLogoCell(QWidget* parent = nullptr);

    std::function<void()> onDidTappedBuy;

    View* view_background;
    ImageView* imageView_logo;
    UIDefaultButton* button_buy;

    void configure(const Link& link);

    static constexpr int rowHeight = 210;
    QSize sizeHint() const override { return QSize(0, rowHeight); }

protected:
    void resizeEvent(QResizeEvent* event) override;
};
