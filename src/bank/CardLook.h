#pragma once

#include "core/Card.h"

#include <QColor>
#include <QList>

/// How a card's colours read on screen, for every view drawn in a card's
/// colours (the card itself, the buttons beside it).
namespace CardLook {

/// The card's gradient pair as colours, the first at the top.
QList<QColor> gradient(const Card& card);

/// The colour of a title written on the card's gradient: white, except on
/// the light faces (Gold rose, Platinum light and gray, Private light and
/// gold), which take a darker tone of their own or black.
QColor titleColour(const Card& card);

} // namespace CardLook
