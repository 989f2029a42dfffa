/*
 * Fills the engine's product card from a nine-row table and adds a platforms section under the
 * capacity figure: a heading over three icons in a row. The PC icon never changes, while the
 * mobile and console icons switch between active and inactive pictures per engine. extraHeight and
 * layoutExtra use the same 10, 8 and 36 pixel measures, so DetailCard reserves exactly the room
 * the section is laid out in.
 */
#include "EngineCell.h"

#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <array>

namespace {

struct EngineInfo {
    const char* title; // a string-table key, or the text itself
    bool titleIsKey;
    const char* subtitle;
    const char* users;
    const char* picture;
    bool mobile;
    bool console;
};

// Three groups of three rows share the light, enterprise and pro descriptions and platform flags,
// each group with its own names, user counts and pictures.
constexpr std::array<EngineInfo, 9> engines = {{
    {"shop_engine_basic", true, "shop_light_description", "30,000", "images_engine_cheap", false, false},
    {"shop_engine_advanced", true, "shop_enterprise_description", "150,000", "images_engine_medium", true,
     false},
    {"shop_engine_professional", true, "shop_pro_description", "500,000", "images_engine_best", true, true},
    {"Engine+ Light", false, "shop_light_description", "40,000", "images_engine_cheap", false, false},
    {"Engine+ Enterprise", false, "shop_enterprise_description", "300,000", "images_engine_medium", true,
     false},
    {"Engine+ Pro", false, "shop_pro_description", "1,000,000", "images_engine_best", true, true},
    {"shop_engine_lightVersion", true, "shop_light_description", "50,000", "images_engine_ITDevs_light",
     false, false},
    {"shop_engine_enterpriseVersion", true, "shop_enterprise_description", "300,000",
     "images_engine_ITDevs_enterprise", true, false},
    {"shop_engine_proVersion", true, "shop_pro_description", "1,000,000", "images_engine_ITDevs_pro", true,
     true},
}};

constexpr int iconSize = 36;

ImageView* platformIcon(const char* name, QWidget* parent)
{
    auto* icon = new ImageView(QString(), Images::ContentMode::AspectFit, parent);
    icon->setObjectName(QString::fromLatin1(name));
    return icon;
}

} // namespace

EngineCell::EngineCell(QWidget* parent)
    : DetailCard("stackView_capacity", "shop_capacity", 1, parent),
      m_supports(new Label(Strings::localized(QStringLiteral("shop_platforms")), Fonts::bold(18),
                           Color::hex(0x949494), this)),
      m_pc(platformIcon("imageView_icon_PC", this)), m_mobile(platformIcon("imageView_icon_mobile", this)),
      m_console(platformIcon("imageView_icon_console", this))
{
    m_supports->setObjectName(QStringLiteral("label_section_supports"));
    // Set only here: no row's flags change the PC icon.
    m_pc->setImage(QStringLiteral("images_platform_pc"));
}

void EngineCell::setPlatforms(ShopCategories::Engine type)
{
    // The enum value indexes the table unchecked, so it must follow the table's order.
    const EngineInfo& info = engines[size_t(type)];
    m_mobile->setImage(info.mobile ? QStringLiteral("images_platform_mobile_active")
                                   : QStringLiteral("images_platform_mobile_inActive"));
    m_console->setImage(info.console ? QStringLiteral("images_platform_console_active")
                                     : QStringLiteral("images_platform_console_inActive"));
}

void EngineCell::configure(ShopCategories::Engine type, ShopRules::CardState state)
{
    prepareForReuse();
    setPlatforms(type);
    const EngineInfo& info = engines[size_t(type)];
    // The capacity figure is the user count put into the "users" format; the price is the shop's,
    // not the table's.
    showDetail(nameText(info.title, info.titleIsKey), Strings::localized(QString::fromLatin1(info.subtitle)),
               Strings::fill(Strings::localized(QStringLiteral("users")), QString::fromLatin1(info.users)),
               QString::fromLatin1(info.picture), ShopCategories::product(type).price, state);
}

int EngineCell::extraHeight() const
{
    // Must match layoutExtra: 10 above the heading, 8 under it, then the icon row. With a 22-pixel
    // heading that is 10+22+8+36 = 76.
    return 10 + m_supports->sizeHint().height() + 8 + iconSize;
}

void EngineCell::layoutExtra(int top, int left, int textWidth)
{
    const int headingTop = top + 10;
    const int heading = m_supports->sizeHint().height();
    m_supports->setGeometry(left, headingTop, textWidth, heading);
    const int rowTop = headingTop + heading + 8;
    int x = left;
    for (ImageView* icon : {m_pc, m_mobile, m_console}) {
        icon->setGeometry(x, rowTop, iconSize, iconSize);
        // Icons step 44 apart, so the row is 3*36+2*8 = 124 wide whatever textWidth is.
        x += iconSize + 8;
    }
}
