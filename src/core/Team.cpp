/*
 * Maps each Team member to the raw value stored in the game state and to its picture asset name,
 * using a table indexed by the enum. Every string accessor reads the member's row. The display
 * name and the next-level text are localised string-table lookups, keyed by the raw value and by
 * "nextLevel_" plus the raw value. fromRawValue walks all() to turn a stored string back into a
 * member.
 */
#include "core/Team.h"

#include "platform/Strings.h"

namespace {

// One row per member. info is indexed by the Member value, so its rows must keep the enum's order
// in Team.h.
struct TeamInfo {
    const char* rawValue;
    const char* picture;
};

// Note: sallyellison's picture really is "sallyAllison".
constexpr std::array<TeamInfo, Team::count> info = {{
    {"jackpage", "images_picture_jackPage"},
    {"jensenchen", "images_picture_jensenChen"},
    {"ryanpeters", "images_picture_ryanPeters"},
    {"sallyellison", "images_picture_sallyAllison"},
    {"chuckallen", "images_picture_chuckAllen"},
    {"sandylester", "images_picture_sandyLester"},
    {"gregrandolph", "images_picture_gregRandolph"},
    {"stevechong", "images_picture_steveChong"},
    {"omarbhatt", "images_picture_omarBhatt"},
    {"jeffbreen", "images_picture_jeffBreen"},
    {"stevehurley", "images_picture_steveHurley"},
    {"bazglass", "images_picture_bazGlass"},
}};

} // namespace

// Compares each member's rawValue() in all() order and returns the first match. A string that is
// no raw value gives nullopt.
std::optional<Team> Team::fromRawValue(const QString& rawValue)
{
    for (const Team& team : all()) {
        if (team.rawValue() == rawValue)
            return team;
    }
    return std::nullopt;
}

const std::array<Team, Team::count>& Team::all()
{
    // Function-local static, built on the first call and returned by reference afterwards. Its
    // order mirrors the enum and the info table.
    static const std::array<Team, count> members = {
        jackpage,     jensenchen, ryanpeters, sallyellison, chuckallen,  sandylester,
        gregrandolph, stevechong, omarbhatt,  jeffbreen,    stevehurley, bazglass,
    };
    return members;
}

QString Team::rawValue() const
{
    // The enum value doubles as the row index into info. The literals are plain ASCII, so
    // fromLatin1 converts them exactly.
    return QString::fromLatin1(info[m_member].rawValue);
}

QString Team::displayName() const
{
    return Strings::localized(rawValue());
}

QString Team::pictureName() const
{
    return QString::fromLatin1(info[m_member].picture);
}

QString Team::nextLevelKey() const
{
    // A raw value "x" gives the key "nextLevel_x". nextLevelText() looks this key up in the string
    // table.
    return QStringLiteral("nextLevel_") + rawValue();
}

QString Team::nextLevelText() const
{
    return Strings::localized(nextLevelKey());
}
