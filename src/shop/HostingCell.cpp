/*
 * Fills the hosting's product card from a six-row table: the first three names are literal text,
 * the last three string-table keys, and the stability grade is itself a key, localized as the
 * card's figure.
 */
#include "HostingCell.h"

#include "platform/Strings.h"

#include <array>

namespace {

struct HostingInfo {
    const char* title; // the text itself, or a string-table key
    bool titleIsKey;
    const char* subtitle;
    const char* stability;
    const char* picture;
};

constexpr std::array<HostingInfo, 6> hostings = {{
    {"Dark Space", false, "shop_darkSpace_subtitle", "shop_stability_low", "images_hosting_darkSpace"},
    {"LayerSoft", false, "shop_layerSoft_subtitle", "shop_stability_average", "images_hosting_layerSoft"},
    {"Parazon", false, "shop_parazon_subtitle", "shop_stability_high", "images_hosting_parazon"},
    {"shop_hosting_low", true, "shop_lowHosting_subtitle", "shop_stability_low", "images_hosting_low"},
    {"shop_hosting_average", true, "shop_averageHosting_subtitle", "shop_stability_average",
     "images_hosting_average"},
    {"shop_hosting_high", true, "shop_highHosting_subtitle", "shop_stability_high", "images_hosting_high"},
}};

} // namespace

// Two title lines let a hosting's name wrap; the figure block reuses the "stackView_capacity" name
// under the "stability" heading.
HostingCell::HostingCell(QWidget* parent) : DetailCard("stackView_capacity", "stability", 2, parent) {}

void HostingCell::configure(ShopCategories::Hosting hosting, ShopRules::CardState state)
{
    prepareForReuse();
    // Indexed unchecked by the enum value, which must follow the table's order.
    const HostingInfo& info = hostings[size_t(hosting)];
    showDetail(nameText(info.title, info.titleIsKey), Strings::localized(QString::fromLatin1(info.subtitle)),
               Strings::localized(QString::fromLatin1(info.stability)), QString::fromLatin1(info.picture),
               ShopCategories::product(hosting).price, state);
}
