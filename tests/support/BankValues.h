#pragma once

#include "core/Card.h"
#include "platform/Strings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// The values the bank's suites write their tables and checks in.
namespace BankValues {

/// The string table's text of a key.
inline QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

/// A stored `chosenCard` as a table row writes it: "-" for nothing stored.
inline std::optional<QString> stored(const QString& value)
{
    return value == QLatin1String("-") ? std::nullopt : std::optional<QString>(value);
}

/// The card an identifier names; Classic red for one that names none.
inline Card card(const QString& id)
{
    const std::optional<Card> found = Card::fromId(id);
    return found ? *found : Card(Cards::Classic::red);
}

/// The cards' identifiers, in their order.
inline QStringList ids(const QList<Card>& cards)
{
    QStringList list;
    for (const Card& each : cards)
        list.append(each.id());
    return list;
}

} // namespace BankValues
