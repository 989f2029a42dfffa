/*
 * Draws one card choice as a round frame around the card's preview picture; configure() sets the
 * picture and fades the frame's ring between white and the dimmer resting ring.
 */
#include "bank/ChoiceCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

ChoiceCell::ChoiceCell(QWidget* parent)
    : QWidget(parent), m_selection(new View(this)),
      m_icon(new ImageView(QString(), Images::ContentMode::AspectFill, m_selection))
{
    setObjectName(QStringLiteral("cell_choice"));
    m_selection->setObjectName(QStringLiteral("view_selection"));
    m_icon->setObjectName(QStringLiteral("imageView_icon"));
    // Half the 52-point side makes the frame a circle; the icon's radius of 20 is half its
    // 40-point side (52 less two 6-point insets), so it is round too.
    m_selection->setCornerRadius(frameSize / 2.0);
    m_selection->setBorder(2, restingRing());
    m_icon->setCornerRadius(20);
    // The list takes the tap for the whole item.
    m_selection->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor ChoiceCell::restingRing()
{
    QColor ring(Qt::white);
    ring.setAlphaF(0.3f);
    return ring;
}

void ChoiceCell::configure(const Card& card, bool isSelected)
{
    m_icon->setImage(card.previewImageName());
    m_selection->animateBorderColor(isSelected ? QColor(Qt::white) : restingRing(), fadeSeconds);
}

void ChoiceCell::resizeEvent(QResizeEvent*)
{
    // Centres the frame in the cell, e.g. a 64-point cell puts it at (6, 6); the icon is a child
    // of the frame, so its inset counts from the frame's corner.
    m_selection->setGeometry((width() - frameSize) / 2, (height() - frameSize) / 2, frameSize, frameSize);
    m_icon->setGeometry(iconInset, iconInset, frameSize - 2 * iconInset, frameSize - 2 * iconInset);
}
