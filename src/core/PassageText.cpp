/*
 * Formats a passage's waiting time and fills the placeholder of a passage text with that time or
 * with the starting budget.
 */
#include "core/PassageText.h"

#include "core/Amounts.h"
#include "platform/Strings.h"

namespace PassageText {

QString durationText(qint64 seconds)
{
    if (seconds <= 0)
        return {};
    // Integer division drops the remainder: 90 seconds read as 1 minute and 59 seconds as 0
    // minutes.
    if (seconds < 3600)
        return Strings::fill(Strings::localized(QStringLiteral("minutes")), QString::number(seconds / 60));
    // Every value from 3600 to 7199 seconds reads as one hour; from 7200 up, 9000 seconds give 2
    // hours.
    if (seconds < 7200)
        return Strings::fill(Strings::localized(QStringLiteral("hour")), QStringLiteral("1"));
    return Strings::fill(Strings::localized(QStringLiteral("hours")), QString::number(seconds / 3600));
}

QString displayText(const Level& level)
{
    // A timer takes precedence, so a passage with both a timer and a starting budget shows only
    // the time.
    if (level.timer > 0)
        return Strings::fill(level.text, durationText(level.timer));
    if (level.initialMoney > 0)
        return Strings::fill(level.text, QLatin1Char('$') + Amounts::formattedAmount(level.initialMoney));
    return level.text;
}

} // namespace PassageText
