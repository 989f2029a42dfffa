/*
 * Draws the red Replace button as a rounded face holding a money icon and a title. Both the icon
 * and the title are children of the face. On resize the face and the title fill the button, and
 * the icon sits at the left. When pressed or released, the face is animated to scale down or back.
 */
#include "ReplaceButton.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

ReplaceButton::ReplaceButton(QWidget* parent)
    : Button(parent), m_background(new View(this)),
      m_icon(
          new ImageView(QStringLiteral("images_icon_money"), Images::ContentMode::AspectFit, m_background)),
      m_title(new Label(QStringLiteral("Replace"), Fonts::extraBold(16), Qt::white, m_background))
{
    setupViews();
}

void ReplaceButton::setupViews()
{
    m_background->setObjectName(QStringLiteral("view_background"));
    m_icon->setObjectName(QStringLiteral("imageView_icon"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_background->setBackgroundColor(Color::hex(0xFF3131));
    m_background->setCornerRadius(8);
    makeDecorative(m_background);
    m_title->setAlignment(Qt::AlignCenter);
}

void ReplaceButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    m_background->setGeometry(rect());
    // A 20-point icon placed 16 from the left and centred vertically. A 50-high button gives y =
    // 15.
    m_icon->setGeometry(16, (height() - 20) / 2, 20, 20);
    // The title spans the whole button and is centred, so it lies over the icon's column.
    m_title->setGeometry(rect());
}

void ReplaceButton::updateHighlight()
{
    // The icon and the title are the face's children, so the whole face shrinks together.
    ui::animateTransform(m_background, isHighlighted() ? QTransform::fromScale(0.9, 0.9) : QTransform(),
                         highlightSeconds);
}
