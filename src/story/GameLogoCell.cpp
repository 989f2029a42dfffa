/*
 * Builds a rounded white card holding a picture and a buy button, fills both from a link's answer
 * data, and keeps them laid out inside the row on every resize; a tap on the button is passed on
 * as didTappedBuy.
 */
#include "story/GameLogoCell.h"

#include "core/Answers.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "widgets/UIDefaultButton.h"

GameLogoCell::GameLogoCell(QWidget* parent)
    : QWidget(parent), m_background(new View(this)),
      m_logo(new ImageView(QString(), Images::ContentMode::AspectFit, m_background)),
      m_buy(new UIDefaultButton(m_background))
{
    m_background->setObjectName(QStringLiteral("view_background"));
    m_logo->setObjectName(QStringLiteral("imageView_logo"));
    m_buy->setObjectName(QStringLiteral("button_buy"));
    m_background->setBackgroundColor(Qt::white);
    m_background->setCornerRadius(16);
    connect(m_buy, &QAbstractButton::clicked, this, &GameLogoCell::didTappedBuy);
}

void GameLogoCell::configure(const Link& link, const std::optional<QString>& company)
{
    // A new card starts without a picture, so it never shows an earlier one.
    if (const auto image = Answers::cardImage(link, company))
        m_logo->setImage(*image);
    else
        m_logo->setImage(QString());
    m_buy->setTitle(Answers::buyTitle(link));
}

void GameLogoCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The card sits 20 in from each side and 5 from top and bottom, and logo and button are its
    // children, so their rects below are in card coordinates; a 390 by 210 row gives a 350 by 200
    // card with the 53 tall button's top at 135.
    m_background->setGeometry(20, 5, width() - 40, height() - 10);
    const QRect card = m_background->rect();
    m_logo->setGeometry(16, 16, card.width() - 32, card.height() - 16 - 40);
    m_buy->setGeometry(12, card.height() - 12 - 53, card.width() - 24, 53);
}
