/*
 * Fills the cloud server's product card from a table: the server value picks a row whose name,
 * description, storage figure and picture go through DetailCard::showDetail, while the price comes
 * from the shop's product list.
 */
#include "CloudServerCell.h"

#include "platform/Strings.h"

#include <array>

namespace {

struct ServerInfo {
    const char* title; // a string-table key, or the text itself
    bool titleIsKey;
    const char* subtitle;
    const char* terabytes;
    const char* picture;
};

// The second line repeats the first line's descriptions.
constexpr std::array<ServerInfo, 6> servers = {{
    {"AllInOne", false, "shop_allInOne_description", "100", "images_cloudServer_cheap"},
    {"DigiCloud", false, "shop_digiCloud_description", "500", "images_cloudServer_medium"},
    {"Cloud2You", false, "shop_cloud2You_description", "1,000", "images_cloudServer_best"},
    {"shop_server_small", true, "shop_allInOne_description", "100", "images_cloudServer_small"},
    {"shop_server_medium", true, "shop_digiCloud_description", "500", "images_cloudServer_medium"},
    {"shop_server_large", true, "shop_cloud2You_description", "1,000", "images_cloudServer_large"},
}};

} // namespace

CloudServerCell::CloudServerCell(QWidget* parent) : DetailCard("stackView_available", "available", 1, parent)
{
}

void CloudServerCell::configure(ShopCategories::Server type, ShopRules::CardState state)
{
    // Runs first so the earlier server's purchased or locked button look is cleared before the new
    // state is shown.
    prepareForReuse();
    // The enum value indexes the table directly, and std::array's operator[] checks no bounds, so
    // the rows must follow the enum's order.
    const ServerInfo& info = servers[size_t(type)];
    showDetail(
        nameText(info.title, info.titleIsKey), Strings::localized(QString::fromLatin1(info.subtitle)),
        Strings::fill(Strings::localized(QStringLiteral("shop_tb")), QString::fromLatin1(info.terabytes)),
        QString::fromLatin1(info.picture), ShopCategories::product(type).price, state);
}
