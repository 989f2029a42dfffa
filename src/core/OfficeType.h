#pragma once

#include <QString>

#include <array>
#include <optional>

/// The three offices the player can rent, stored by raw value under `office`.
class OfficeType {
public:
    enum Value { garage, small, large };
    static constexpr int count = 3;

    constexpr OfficeType(Value value) : m_value(value) {}
    /// Exact match of "garage", "small" or "large"; anything else gives none.
    static std::optional<OfficeType> fromRawValue(const QString& rawValue);
    static const std::array<OfficeType, count>& all();

    Value value() const { return m_value; }
    QString rawValue() const;
    /// The city map's marker for this office: "cheap", "medium", "expensive".
    QString markerName() const;
    static std::optional<OfficeType> fromMarkerName(const QString& name);
    /// Monthly rent.
    qint64 price() const;
    QString titleKey() const;
    QString descriptionKey() const;
    QString imageName() const;
    QString nextLevelKey() const;
    /// The passage the story moves to after renting this office.
    QString nextLevelText() const;

    friend bool operator==(OfficeType a, OfficeType b) { return a.m_value == b.m_value; }

private:
    Value m_value;
};
