/*
 * Maps each office type to its raw value, map marker, rent and image through one table indexed by
 * the enum value, and builds localization keys from the raw value. Both name lookups walk all()
 * and compare exactly, so an unknown name, or one in another case, gives none.
 */
#include "core/OfficeType.h"

#include "platform/Strings.h"

namespace {

struct Info {
    const char* raw;
    const char* marker;
    qint64 price;
    const char* image;
};

// Rows follow the Value enum order of garage, small, large, because every accessor indexes this
// table with m_value.
constexpr std::array<Info, OfficeType::count> info = {{
    {"garage", "cheap", 5000, "images_building_garage"},
    {"small", "medium", 15000, "images_building_small"},
    {"large", "expensive", 30000, "images_building_large"},
}};

} // namespace

std::optional<OfficeType> OfficeType::fromRawValue(const QString& rawValue)
{
    for (OfficeType type : all()) {
        if (type.rawValue() == rawValue)
            return type;
    }
    return std::nullopt;
}

std::optional<OfficeType> OfficeType::fromMarkerName(const QString& name)
{
    for (OfficeType type : all()) {
        if (type.markerName() == name)
            return type;
    }
    return std::nullopt;
}

const std::array<OfficeType, OfficeType::count>& OfficeType::all()
{
    static const std::array<OfficeType, count> types = {garage, small, large};
    return types;
}

QString OfficeType::rawValue() const
{
    return QString::fromLatin1(info[m_value].raw);
}

QString OfficeType::markerName() const
{
    return QString::fromLatin1(info[m_value].marker);
}

qint64 OfficeType::price() const
{
    return info[m_value].price;
}

QString OfficeType::titleKey() const
{
    // For example, large gives "office_large_title".
    return QStringLiteral("office_%1_title").arg(rawValue());
}

QString OfficeType::descriptionKey() const
{
    return QStringLiteral("office_%1_about").arg(rawValue());
}

QString OfficeType::imageName() const
{
    return QString::fromLatin1(info[m_value].image);
}

QString OfficeType::nextLevelKey() const
{
    // For example, garage gives "office_nextLevel_garage", which nextLevelText then localizes.
    return QStringLiteral("office_nextLevel_") + rawValue();
}

QString OfficeType::nextLevelText() const
{
    return Strings::localized(nextLevelKey());
}
