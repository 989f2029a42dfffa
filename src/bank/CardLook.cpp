/*
 * Turns a card's stored colours into Qt colours: gradient() converts the card's two values in
 * order, and titleColour() picks the title tone from the card's tier and colour index, so the
 * views drawn in a card's colours agree.
 */
#include "bank/CardLook.h"

#include "platform/ui/Color.h"

namespace CardLook {

QList<QColor> gradient(const Card& card)
{
    const std::array<quint32, 2> pair = card.colors();
    return {Color::hex(pair[0]), Color::hex(pair[1])};
}

QColor titleColour(const Card& card)
{
    const int colour = card.colourIndex();
    switch (card.tier()) {
    case Cards::Tier::Classic:
    case Cards::Tier::Black:
        return Qt::white;
    case Cards::Tier::Gold:
        return colour == int(Cards::Gold::rose) ? Color::hex(0x7E4F4D) : QColor(Qt::white);
    case Cards::Tier::Platinum:
        if (colour == int(Cards::Platinum::light))
            return Color::hex(0x203956);
        if (colour == int(Cards::Platinum::gray))
            return Color::hex(0x837A7A);
        return Qt::white;
    case Cards::Tier::Private:
        return colour == int(Cards::Private::dark) ? QColor(Qt::white) : QColor(Qt::black);
    }
    // Reached only when the tier matches none of the cases above.
    return Qt::white;
}

} // namespace CardLook
