/*
 * Draws a card colour as a round gradient swatch, with a material picture over it for some cards
 * and a selection ring over both. configure() sets gradient and material, setHasBeenSelected()
 * then updateSelection() fade the ring, and prepareForReuse() clears both before the cell shows
 * another card. The parts ignore input, so taps reach the cell itself.
 */
#include "bank/ColorChoiceCell.h"

#include "bank/CardLook.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

namespace {

const QColor ringColour = Color::hex(0xFFFFFF, 0.35);

/// The material that shows on a swatch, or nothing: gold on the gold Gold
/// card, the metals on the Private cards. Plastic shows as its colour alone.
std::optional<QString> materialOf(const Card& card)
{
    // Two kinds of none: an empty name (the other Gold colours) is still handed to the picture by
    // configure(), while nullopt (other tiers, or a Private index outside the three cases) makes
    // configure() skip the picture.
    if (card.tier() == Cards::Tier::Gold)
        return card.colourIndex() == int(Cards::Gold::gold)
                   ? QStringLiteral("images_cardBackground_goldMaterial")
                   : QString();
    if (card.tier() == Cards::Tier::Private) {
        switch (Cards::Private(card.colourIndex())) {
        case Cards::Private::light:
            return QStringLiteral("images_cardBackground_platinumLight");
        case Cards::Private::dark:
            return QStringLiteral("images_cardBackground_platinumDark");
        case Cards::Private::gold:
            return QStringLiteral("images_cardBackground_platinumGold");
        }
    }
    return std::nullopt; // left as it is
}

} // namespace

// The swatch shows the Classic blue gradient until configure() is called.
ColorChoiceCell::ColorChoiceCell(QWidget* parent)
    : QWidget(parent), m_colors(CardLook::gradient(Cards::Classic::blue)), m_chosen(new View(this)),
      m_color(new View(this)), m_background(new ImageView(this))
{
    m_chosen->setObjectName(QStringLiteral("view_chosen"));
    m_color->setObjectName(QStringLiteral("view_color"));
    m_background->setObjectName(QStringLiteral("imageView_background"));
    m_chosen->setBorder(2, ringColour);
    // The ring is sized to the whole cell, so radius 25 makes it a circle in a 50-point cell, 5
    // points outside the 40-point swatch, whose radius 20 rounds it likewise.
    m_chosen->setCornerRadius(25);
    ui::setAlpha(m_chosen, 0);
    m_color->setCornerRadius(20);
    m_color->setBorder(2, ringColour);
    m_background->setCornerRadius(20);
    m_background->setContentMode(Images::ContentMode::AspectFill);
    for (QWidget* part : {static_cast<QWidget*>(m_chosen), static_cast<QWidget*>(m_color),
                          static_cast<QWidget*>(m_background)})
        ui::setUserInteractionEnabled(part, false);
    setupConstraints();
}

void ColorChoiceCell::setupConstraints()
{
    // Swatch, material over it, ring over both.
    m_color->raise();
    m_background->raise();
    m_chosen->raise();
    m_color->setGradient(m_colors, QPointF(0, 0), QPointF(0, 1));
}

void ColorChoiceCell::configure(const Card& card)
{
    m_colors = CardLook::gradient(card);
    m_color->setGradient(m_colors, QPointF(0, 0), QPointF(0, 1));
    if (const std::optional<QString> material = materialOf(card))
        m_background->setImage(*material);
    update();
}

QString ColorChoiceCell::backgroundImage() const
{
    return m_background->image();
}

void ColorChoiceCell::updateSelection()
{
    ui::animateAlpha(m_chosen, m_selected ? 1.0 : 0.0, fadeSeconds);
}

qreal ColorChoiceCell::ringAlpha() const
{
    return ui::alpha(m_chosen);
}

void ColorChoiceCell::prepareForReuse()
{
    m_background->setImage(QString());
    // A fade still running is cancelled first, or it would go on lighting the ring after the
    // reset.
    Animator::shared().cancelAll(m_chosen);
    ui::setAlpha(m_chosen, 0);
}

void ColorChoiceCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The swatch is centred: a 50-point cell puts it at (5, 5).
    const QRect swatch(QPoint((width() - swatchSide) / 2, (height() - swatchSide) / 2),
                       QSize(swatchSide, swatchSide));
    m_color->setGeometry(swatch);
    m_background->setGeometry(swatch);
    m_chosen->setGeometry(rect());
}
