#pragma once

#include "core/Level.h"

#include <QString>

/// What the passage panel shows for a passage.
namespace PassageText {

/// A waiting time: minutes below an hour, "1 hour", then whole hours
/// (through the "minutes", "hour" and "hours" texts). Empty for 0 or less.
QString durationText(qint64 seconds);

/// The passage's text with its placeholder filled: the waiting time when the
/// passage has a timer, else its starting budget ("$200,000") when it has
/// one. Passage texts are data: only their first "%@" is ever filled.
QString displayText(const Level& level);

} // namespace PassageText
