/*
 * Maps each advertised game to a fixed identifier, then builds its string-table keys, image name
 * and store address from that identifier. Event names are fixed per game. listed sets the order
 * the games appear in.
 */
#include "MoreGames.h"

#include "platform/AppConfig.h"
#include "platform/Strings.h"

QList<MoreGames> MoreGames::listed()
{
    // This order differs from the enumeration: sunfallow comes before marrowick.
    return {tidewell, sunfallow, marrowick};
}

QString MoreGames::identifier() const
{
    switch (m_game) {
    case tidewell:
        return QStringLiteral("tidewell");
    case marrowick:
        return QStringLiteral("marrowick");
    case sunfallow:
        return QStringLiteral("sunfallow");
    }
    return {};
}

QString MoreGames::title() const
{
    // For sunfallow the key is "sunfallow_title".
    return Strings::localized(identifier() + QStringLiteral("_title"));
}

QString MoreGames::subtitle() const
{
    return Strings::localized(identifier() + QStringLiteral("_subtitle"));
}

QString MoreGames::imageName() const
{
    return QStringLiteral("images_apps_") + identifier();
}

QString MoreGames::eventName() const
{
    switch (m_game) {
    case tidewell:
        return QStringLiteral("Opened Tidewell");
    case marrowick:
        return QStringLiteral("Opened Marrowick");
    case sunfallow:
        return QStringLiteral("Opened Sunfallow");
    }
    return {};
}

QString MoreGames::storeAddress() const
{
    // The address is read from the app settings, keyed by the identifier.
    return AppConfig::shared().storeUrl(identifier());
}
