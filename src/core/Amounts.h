#pragma once

#include <QString>

/// How amounts of money and subscribers read on screen.
namespace Amounts {

/// Grouped digits in the current locale, no currency symbol ("1,234,567";
/// "-1,234"). Screens put "$" in front where they show money.
QString formattedAmount(qint64 value);

/// The money badges: "$" and the total, as whole millions with "M" above
/// 1,000,000, as whole thousands with "K" above 100,000. A negative total
/// reads the same behind a minus: "-$1,500", "-$490K", "-$2M".
QString moneyBadgeText(qint64 total);

/// The subscribers badge: whole thousands with "K" from 100,000 on.
QString subscribersBadgeText(qint64 subscribers);

} // namespace Amounts
