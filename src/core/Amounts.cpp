#include "core/Amounts.h"

#include <QLocale>

namespace Amounts {

QString formattedAmount(qint64 value)
{
    const QString text = QLocale().toString(value);
    return text.isEmpty() ? QString::number(value) : text;
}

QString moneyBadgeText(qint64 total)
{
    QString amount;
    if (total > 1'000'000)
        amount = QString::number(total / 1'000'000) + QLatin1Char('M');
    else if (total > 100'000)
        amount = QString::number(total / 1'000) + QLatin1Char('K');
    else
        amount = formattedAmount(total);
    return QLatin1Char('$') + amount;
}

QString subscribersBadgeText(qint64 subscribers)
{
    if (subscribers >= 100'000)
        return formattedAmount(subscribers / 1'000) + QLatin1Char('K');
    return formattedAmount(subscribers);
}

} // namespace Amounts
