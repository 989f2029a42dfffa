/*
 * Shows a rounded gradient face and a centred label that both fill the button, in fixed colours
 * until configureForCard applies a card's gradient and title colour. The title comes from the ads
 * count through titleFor. A press fades the whole button.
 */
#include "bank/WatchAdsButton.h"

#include "bank/CardLook.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

WatchAdsButton::WatchAdsButton(QWidget* parent)
    : Button(parent), m_colors{Color::hex(0xD4AF37), Color::hex(0xB56005)}, m_face(new View(this)),
      m_label(new Label(QString(), Fonts::bold(22), Qt::white, this))
{
    m_face->setObjectName(QStringLiteral("view_gradient"));
    m_label->setObjectName(QStringLiteral("label"));
    m_face->setCornerRadius(cornerRadius);
    // From (0,0) to (0,1), the gradient runs top to bottom with the first colour on top.
    m_face->setGradient(m_colors, QPointF(0, 0), QPointF(0, 1));
    m_label->setAlignment(Qt::AlignCenter);
    makeDecorative(m_face);
    makeDecorative(m_label);
    m_face->lower();
}

QString WatchAdsButton::titleFor(qint64 adsAmount)
{
    if (adsAmount == 1)
        return QStringLiteral("Watch Ad");
    // For example, 3 gives "Watch 3 Ads" and 0 gives "Watch 0 Ads".
    return QStringLiteral("Watch %1 Ads").arg(adsAmount);
}

void WatchAdsButton::configureForCard(const Card& card)
{
    m_isCard = true;
    m_colors = CardLook::gradient(card);
    m_face->setGradient(m_colors, QPointF(0, 0), QPointF(0, 1));
    // The upgrade wording appears only when the count is already 1 at this call; setAdsAmount
    // later replaces it through updateTitle.
    m_label->setText(m_adsAmount == 1 ? QStringLiteral("Watch Ad to Upgrade") : titleFor(m_adsAmount));
    m_label->setTextColor(CardLook::titleColour(card));
}

void WatchAdsButton::setAdsAmount(qint64 amount)
{
    m_adsAmount = amount;
    updateTitle();
}

void WatchAdsButton::updateTitle()
{
    m_label->setText(titleFor(m_adsAmount));
}

QString WatchAdsButton::title() const
{
    return m_label->text();
}

QColor WatchAdsButton::titleColour() const
{
    return m_label->textColor();
}

void WatchAdsButton::updateHighlight()
{
    // Animates the alpha of the whole button, face and label together, to 0.8 while pressed and
    // back to 1.
    ui::animateAlpha(this, isHighlighted() ? pressedAlpha : 1.0, highlightSeconds);
}

void WatchAdsButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    m_face->setGeometry(rect());
    m_label->setGeometry(rect());
}
