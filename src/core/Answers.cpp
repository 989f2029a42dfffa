/*
 * Reads a Link's fields to decide whether an answer shows as a card, what caption text it has,
 * which picture it uses, and its buy title.
 */
#include "core/Answers.h"

#include "platform/Strings.h"

namespace Answers {

bool isCard(const Link& link)
{
    return !link.logotype.isEmpty() || !link.interface.isEmpty();
}

QString caption(const Link& link)
{
    QString text;
    // Only the first four characters are compared, and before the "|" split, so "back|x" reads as
    // the localised back text.
    const QString prefix = link.link.left(4);
    if (prefix == QLatin1String("back") || prefix == QStringLiteral("наза")) {
        text = Strings::localized(QStringLiteral("back"));
    } else if (prefix == QLatin1String("next") || prefix == QStringLiteral("дале")) {
        text = Strings::localized(QStringLiteral("next"));
    } else if (const qsizetype bar = link.link.indexOf(QLatin1Char('|')); bar >= 0) {
        text = link.link.left(bar);
    } else if (link.name == QLatin1String("back") || link.name == QStringLiteral("наза")) {
        text = Strings::localized(QStringLiteral("back"));
    } else if (link.name == QLatin1String("next") || link.name == QStringLiteral("дале")) {
        text = Strings::localized(QStringLiteral("next"));
    } else {
        text = link.name;
    }
    // This override is applied after every other branch.
    if (link.name == QLatin1String("UsersTurn"))
        text = QStringLiteral("Continue");
    return text;
}

std::optional<QString> cardImage(const Link& link, const std::optional<QString>& company)
{
    if (!company)
        return std::nullopt;
    // With a brand but no logo pattern, the interface picture is returned as stored, even when it
    // is empty.
    if (link.logotype.isEmpty())
        return link.interface;
    return Strings::fill(link.logotype, company->toLower());
}

QString buyTitle(const Link& link)
{
    return Strings::fill(Strings::localized(QStringLiteral("buyFor")), link.price);
}

} // namespace Answers
