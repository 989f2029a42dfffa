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
    // A debt reads as the same short amount behind a minus ("-$490K"): in
    // full ("$-490,300") it ran out of the badge. The size is taken unsigned
    // so that the most negative total has one too.
    const bool debt = total < 0;
    const quint64 size = debt ? quint64(0) - quint64(total) : quint64(total);
    QString amount;
    if (size > 1'000'000)
        amount = QString::number(size / 1'000'000) + QLatin1Char('M');
    else if (size > 100'000)
        amount = QString::number(size / 1'000) + QLatin1Char('K');
    else
        amount = formattedAmount(qint64(size));
    const QString text = QLatin1Char('$') + amount;
    return debt ? QLocale().negativeSign() + text : text;
}

QString subscribersBadgeText(qint64 subscribers)
{
    if (subscribers >= 100'000)
        return formattedAmount(subscribers / 1'000) + QLatin1Char('K');
    return formattedAmount(subscribers);
}

} // namespace Amounts
