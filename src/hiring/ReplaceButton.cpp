#include "ReplaceButton.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

ReplaceButton::ReplaceButton(QWidget* parent)
    : Button(parent), view_background(new View(this)),
      imageView_icon(new ImageView(QStringLiteral("images_icon_money"), Images::ContentMode::AspectFit,
                                   view_background)),
      label(new Label(QStringLiteral("Replace"), Fonts::extraBold(16), Qt::white, view_background))
{
    setupViews();
}

void ReplaceButton::setupViews()
{
    view_background->setBackgroundColor(Color::hex(0xFF3131));
    view_background->setCornerRadius(8);
    makeDecorative(view_background);
    label->setAlignment(Qt::AlignCenter);
}

void ReplaceButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    view_background->setGeometry(rect());
    imageView_icon->setGeometry(16, (height() - 20) / 2, 20, 20);
    label->setGeometry(rect());
}

void ReplaceButton::updateHighlight()
{
    ui::animateTransform(view_background, isHighlighted() ? QTransform::fromScale(0.9, 0.9) : QTransform(),
                         highlightSeconds);
}
