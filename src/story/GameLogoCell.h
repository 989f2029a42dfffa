#pragma once

#include "core/Link.h"

#include <QWidget>

#include <optional>

class ImageView;
class UIDefaultButton;
class View;

/// An answer that offers a brand logo or an app interface: a white card with
/// the picture and a buy button. Only the button answers; the card itself
/// does not.
///
/// Children, by object name: "view_background", the card, "imageView_logo"
/// and "button_buy".
class GameLogoCell : public QWidget {
    Q_OBJECT
public:
    explicit GameLogoCell(QWidget* parent = nullptr);

    /// `company`: the brand the picture is for (a logo needs one).
    void configure(const Link& link, const std::optional<QString>& company);

    static constexpr int rowHeight = 210;
    QSize sizeHint() const override { return QSize(0, rowHeight); }

Q_SIGNALS:
    void didTappedBuy();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    View* m_background;
    ImageView* m_logo;
    UIDefaultButton* m_buy;
};
