/*
 * Holds the shop's four catalogues as fixed tables of identifier, title, price and picture name,
 * and builds Product values from them on each request, each tagged with its category's index.
 * Every typed enum names a table row by its value, so an enum's order and its table's order must
 * match: product() reads the row at the enum's value, and findById turns a matching row's position
 * back into the enum. A category's products(), and productWithId on top of it, rebuild the whole
 * list on each call, in table order.
 */
#include "core/ShopCategories.h"

#include "platform/Strings.h"

#include <array>

namespace {

// One catalogue row: all four strings are literals, turned into QString only when a product is
// made.
struct Entry {
    const char* id;
    const char* title;
    qint64 price;
    const char* image;
};

constexpr std::array<Entry, 3> computerEntries = {{
    {"cheap", "Low-End", 10000, "images_computers_cheap"},
    {"medium", "Mid-End", 50000, "images_computers_medium"},
    {"expensive", "High-End\nComputers", 150000, "images_computers_expensive"},
}};

// The middle three identifiers really carry a plus sign and a blank, and
// "engine-light" belongs to IT_light, not to engine_light.
constexpr std::array<Entry, 9> engineEntries = {{
    {"engine-basic", "Basic", 10000, "images_engine_cheap"},
    {"engine-advanced", "Advanced", 20000, "images_engine_medium"},
    {"engine-professional", "EnginePro", 150000, "images_engine_best"},
    {"engine+ light", "Light", 20000, "images_engine_cheap"},
    {"engine+ enterprise", "Enterprise", 30000, "images_engine_medium"},
    {"engine+ pro", "Pro", 40000, "images_engine_best"},
    {"engine-light", "IT-Light", 5000, "images_engine_ITDevs_light"},
    {"engine-enterprise", "IT-Enterprise", 10000, "images_engine_ITDevs_enterprise"},
    {"engine-pro", "IT-Pro", 15000, "images_engine_ITDevs_pro"},
}};

// The large server's picture is the hosting one.
constexpr std::array<Entry, 6> serverEntries = {{
    {"AllInOne", "All In One", 10000, "images_cloudServer_cheap"},
    {"DigiCloud", "DigiCloud", 20000, "images_cloudServer_medium"},
    {"Cloud2You", "Cloud2You", 30000, "images_cloudServer_best"},
    {"SmallServer", "Small", 20000, "images_cloudServer_small"},
    {"MediumServer", "Medium", 40000, "images_cloudServer_medium"},
    {"LargeServer", "Large", 60000, "images_hosting_high"},
}};

constexpr std::array<Entry, 6> hostingEntries = {{
    {"DarkSpace", "DarkSpace", 10000, "images_hosting_darkSpace"},
    {"LayerSoft", "LayerSoft", 20000, "images_hosting_layerSoft"},
    {"Parazon", "Parazon", 30000, "images_hosting_parazon"},
    {"Low", "Low", 5000, "images_hosting_low"},
    {"Average", "Average", 10000, "images_hosting_average"},
    {"High", "High", 15000, "images_hosting_high"},
}};

// Title, identifier and picture are read as UTF-8; category is the ShopCategories index stored on
// the product, so productWithId(product.categoryIndex, product.id) later finds this same row
// again.
Product makeProduct(const Entry& entry, int category)
{
    return Product{QString::fromUtf8(entry.title), entry.price, QString::fromUtf8(entry.id),
                   QString::fromUtf8(entry.image), category};
}

// Gives the enum whose value is the matching row's position: "engine-light" sits at index 6 of
// engineEntries, so it yields Engine(6), which is IT_light. The match is exact and case-sensitive,
// and the first matching row wins.
template <typename Enum, size_t N>
std::optional<Enum> findById(const std::array<Entry, N>& entries, const QString& id)
{
    for (size_t i = 0; i < N; ++i) {
        if (id == QLatin1String(entries[i].id))
            return Enum(i);
    }
    return std::nullopt;
}

template <size_t N>
QList<Product> allProducts(const std::array<Entry, N>& entries, int category)
{
    QList<Product> products;
    for (const Entry& entry : entries)
        products.append(makeProduct(entry, category));
    return products;
}

} // namespace

std::optional<ShopCategories> ShopCategories::fromIndex(int index)
{
    // count must stay equal to the number of Value enumerators, or an index past the last one
    // would pass this test.
    if (index < 0 || index >= count)
        return std::nullopt;
    return ShopCategories(Value(index));
}

QString ShopCategories::titleKey() const
{
    switch (m_value) {
    case computers:
        return QStringLiteral("shop_computers");
    case engines:
        return QStringLiteral("shop_engines");
    case servers:
        return QStringLiteral("shop_cloudServers");
    case hostings:
        return QStringLiteral("shop_hostings");
    }
    // Reached only for a value outside the four enumerators; the empty key then goes to the string
    // table as it is.
    return {};
}

QString ShopCategories::title() const
{
    return Strings::localized(titleKey());
}

QList<Product> ShopCategories::products() const
{
    switch (m_value) {
    case computers:
        return allProducts(computerEntries, index());
    case engines:
        return allProducts(engineEntries, index());
    case servers:
        return allProducts(serverEntries, index());
    case hostings:
        return allProducts(hostingEntries, index());
    }
    // Likewise, a value outside the enum gives an empty catalogue.
    return {};
}

Product ShopCategories::product(Computers computer)
{
    // The enum's value indexes the table directly, with no lookup by identifier.
    return makeProduct(computerEntries[size_t(computer)], computers);
}

Product ShopCategories::product(Engine engine)
{
    return makeProduct(engineEntries[size_t(engine)], engines);
}

Product ShopCategories::product(Server server)
{
    return makeProduct(serverEntries[size_t(server)], servers);
}

Product ShopCategories::product(Hosting hosting)
{
    return makeProduct(hostingEntries[size_t(hosting)], hostings);
}

std::optional<ShopCategories::Computers> ShopCategories::computerFromRawValue(const QString& id)
{
    return findById<Computers>(computerEntries, id);
}

std::optional<ShopCategories::Engine> ShopCategories::engineFromIdentifier(const QString& id)
{
    return findById<Engine>(engineEntries, id);
}

std::optional<ShopCategories::Server> ShopCategories::serverFromRawValue(const QString& id)
{
    return findById<Server>(serverEntries, id);
}

std::optional<ShopCategories::Hosting> ShopCategories::hostingFromRawValue(const QString& id)
{
    return findById<Hosting>(hostingEntries, id);
}

std::optional<Product> ShopCategories::productWithId(int categoryIndex, const QString& id)
{
    const auto category = fromIndex(categoryIndex);
    if (!category)
        return std::nullopt;
    // A linear scan over a freshly built list; an unknown category index or an identifier no row
    // carries gives none.
    for (const Product& product : category->products()) {
        if (product.id == id)
            return product;
    }
    return std::nullopt;
}
