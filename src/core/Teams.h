#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

/// The six team kinds of the hiring screen. The raw value keys the kind's
/// résumés in Biography.json.
class Teams {
public:
    enum Kind {
        developers,
        designers,
        marketers,
        systemadmins,
        mobile_designers,
        mobile_developers,
    };
    static constexpr int count = 6;

    constexpr Teams(Kind kind) : m_kind(kind) {}

    /// Exact match of a raw value ("Developers", "System", "Mobile-Designers"...).
    static std::optional<Teams> fromRawValue(const QString& rawValue);
    static const std::array<Teams, count>& all();

    Kind kind() const { return m_kind; }
    QString rawValue() const;

    friend bool operator==(Teams a, Teams b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

inline size_t qHash(Teams teams, size_t seed = 0)
{
    return ::qHash(static_cast<int>(teams.kind()), seed);
}
