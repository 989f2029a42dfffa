#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

/// The twelve employees who can sit at the office desks.
///
/// The raw value (the case name) is what the game state stores under an
/// office hire key. In case order: three developers, three designers, three
/// system administrators, three marketers.
class Team {
public:
    enum Member {
        jackpage,
        jensenchen,
        ryanpeters,
        sallyellison,
        chuckallen,
        sandylester,
        gregrandolph,
        stevechong,
        omarbhatt,
        jeffbreen,
        stevehurley,
        bazglass,
    };
    static constexpr int count = 12;

    constexpr Team(Member member) : m_member(member) {}

    /// Exact, case-sensitive match of a raw value; anything else gives none.
    static std::optional<Team> fromRawValue(const QString& rawValue);
    static const std::array<Team, count>& all();

    Member member() const { return m_member; }
    QString rawValue() const;
    /// The localised display name (the raw value is the string-table key).
    QString displayName() const;
    /// The image asset name of the employee's picture.
    QString pictureName() const;
    /// The string-table key whose value names the passage after this hire.
    QString nextLevelKey() const;
    /// The localised value of `nextLevelKey()`.
    QString nextLevelText() const;

    friend bool operator==(Team a, Team b) { return a.m_member == b.m_member; }

private:
    Member m_member;
};

inline size_t qHash(Team team, size_t seed = 0)
{
    return qHash(team.rawValue(), seed);
}
