/*
 * Maps each team kind to the raw value that keys its résumés, using a table in enum order.
 * fromRawValue finds a kind from a raw value by exact comparison over all().
 */
#include "core/Teams.h"

namespace {

// Indexed by Kind, so this order must match the enum. The system administrators' raw value is
// "System".
constexpr std::array<const char*, Teams::count> rawValues = {
    "Developers", "Designers", "Marketers", "System", "Mobile-Designers", "Mobile-Developers",
};

} // namespace

std::optional<Teams> Teams::fromRawValue(const QString& rawValue)
{
    for (const Teams& teams : all()) {
        if (teams.rawValue() == rawValue)
            return teams;
    }
    return std::nullopt;
}

const std::array<Teams, Teams::count>& Teams::all()
{
    static const std::array<Teams, count> kinds = {
        developers, designers, marketers, systemadmins, mobile_designers, mobile_developers,
    };
    return kinds;
}

QString Teams::rawValue() const
{
    return QString::fromLatin1(rawValues[m_kind]);
}
