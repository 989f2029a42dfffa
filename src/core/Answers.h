#pragma once

#include "core/Link.h"

#include <QString>

#include <optional>

/// How an answer row reads and looks.
namespace Answers {

/// A card (logo picture and buy button) rather than a caption row: when the
/// answer has a logo pattern or an interface picture.
bool isCard(const Link& link);

/// The caption of a caption row: "back"/"next" texts for links that start
/// with them, the part before "|" for "caption|target" links, else the
/// answer's name ("back"/"next" names localised); "UsersTurn" reads
/// "Continue".
QString caption(const Link& link);

/// The picture a card shows, given the stored brand; none when no brand is
/// stored. The logo pattern's first "%@" takes the brand in lower case.
std::optional<QString> cardImage(const Link& link, const std::optional<QString>& company);

/// The card's buy button title: "buyFor" filled with the answer's price.
QString buyTitle(const Link& link);

} // namespace Answers
