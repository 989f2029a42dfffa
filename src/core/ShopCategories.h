#pragma once

#include "core/Product.h"

#include <QList>
#include <QString>

#include <optional>

/// The shop's four categories and their catalogues.
class ShopCategories {
public:
    enum Value { computers, engines, servers, hostings };
    static constexpr int count = 4;

    enum class Computers { cheap, medium, expensive };
    enum class Engine {
        engine_basic,
        engine_advanced,
        engine_professional,
        engine_light,
        engine_enterprise,
        engine_pro,
        IT_light,
        IT_enterprise,
        IT_pro,
    };
    enum class Server { allInOne, digiCloud, cloud2you, small, medium, large };
    enum class Hosting { darkSpace, layerSoft, parazon, low, average, high };

    constexpr ShopCategories(Value value) : m_value(value) {}
    /// The category at an index (0 to 3), or none.
    static std::optional<ShopCategories> fromIndex(int index);

    Value value() const { return m_value; }
    int index() const { return int(m_value); }
    QString titleKey() const;
    /// The localised category title.
    QString title() const;
    /// Every product of the category, in catalogue order.
    QList<Product> products() const;

    static Product product(Computers computer);
    static Product product(Engine engine);
    static Product product(Server server);
    static Product product(Hosting hosting);

    /// Exact, case-sensitive identifier lookups; anything else gives none.
    static std::optional<Computers> computerFromRawValue(const QString& id);
    static std::optional<Engine> engineFromIdentifier(const QString& id);
    static std::optional<Server> serverFromRawValue(const QString& id);
    static std::optional<Hosting> hostingFromRawValue(const QString& id);

    /// The product of a category with that identifier, or none.
    static std::optional<Product> productWithId(int categoryIndex, const QString& id);

    friend bool operator==(ShopCategories a, ShopCategories b) { return a.m_value == b.m_value; }

private:
    Value m_value;
};
