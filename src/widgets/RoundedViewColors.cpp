/*
 * Maps a candidate's place to one of three kinds, and each kind to the top and bottom colours of
 * its gradient, chosen by a switch on the kind.
 */
#include "widgets/RoundedViewColors.h"

#include "platform/ui/Color.h"

RoundedViewColors RoundedViewColors::forId(qint64 id)
{
    if (id == 0)
        return weak;
    if (id == 1)
        return medium;
    // Places other than 0 and 1, negative ones included, all give the best set.
    return best;
}

QColor RoundedViewColors::top() const
{
    switch (m_kind) {
    case weak:
        return Color::hex(0xB3B3B3);
    case medium:
        return Color::hex(0x2D60FF);
    case best:
        return Color::hex(0xFF8F00);
    }
    // Reached only if m_kind is outside the enum's values; it returns an invalid QColor.
    return {};
}

QColor RoundedViewColors::bottom() const
{
    switch (m_kind) {
    case weak:
        return Color::hex(0x8B8686);
    case medium:
        return Color::hex(0x2051E9);
    case best:
        return Color::hex(0xED6E00);
    }
    return {};
}
