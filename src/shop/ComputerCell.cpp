/*
 * Builds the computer tier's product card: a table row per tier supplies the price line, the
 * hardware figures and the picture, each put through the string table, and ProductCard adds the
 * picture, title and unlock button. The figure rows sit in two columns of three rows.
 * contentHeight and layoutContent walk the same stack of title, price and rows, so their gaps must
 * stay the same, or the picture is sized against the wrong height.
 */
#include "ComputerCell.h"

#include "UIConfigStackView.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <array>

namespace {

struct Tier {
    const char* title;
    const char* priceLine;
    const char* processor;
    const char* ram;
    const char* graphics;
    const char* hardDrive;
    // The storage unit differs by tier: the top tier's "1" goes into the "shop_tb" format, the
    // other tiers' figures into "shop_gb".
    const char* hardDriveUnit;
    const char* monitor;
    const char* render;
    const char* picture;
};

constexpr std::array<Tier, 3> tiers = {{
    {"shop_lowEnd", "shop_lowEnd_price", "6", "8", "6", "250", "shop_gb", "21", "0%",
     "images_computer_cheap"},
    {"shop_midEnd", "shop_midEnd_price", "12", "16", "8", "500", "shop_gb", "27", "25%",
     "images_computer_medium"},
    {"shop_highEnd", "shop_highEnd_price", "18", "32", "16", "1", "shop_tb", "32", "50%",
     "images_computer_best"},
}};

constexpr int minimumRowHeight = 44;
constexpr int rowGap = 6;

QString localized(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// A number in a unit's format ("12 cores").
QString inUnit(const char* unitKey, const char* number)
{
    return Strings::fill(localized(unitKey), QString::fromLatin1(number));
}

// A figure row whose heading is localized from the key and whose value stays empty until configure
// fills it.
UIConfigStackView* row(const char* name, const char* key, QWidget* parent)
{
    auto* view = new UIConfigStackView(localized(key), QString(), parent);
    view->setObjectName(QString::fromLatin1(name));
    return view;
}

} // namespace

ComputerCell::ComputerCell(QWidget* parent)
    : ProductCard("imageView_picture", parent),
      m_price(new Label(QString(), Fonts::bold(18), Color::hex(0x949494), this)),
      m_processor(row("stackView_processor", "shop_computer_processor", this)),
      m_ram(row("stackView_ram", "shop_computer_ram", this)),
      m_graphics(row("stackView_graphics", "shop_computer_graphics", this)),
      m_monitor(row("stackView_monitor", "shop_computer_monitor", this)),
      m_hardDrive(row("stackView_hardDrive", "shop_computer_hardDrive", this)),
      m_render(row("stackView_render", "shop_computer_render", this))
{
    m_price->setObjectName(QStringLiteral("label_price"));
    // This is only the starting mode; layoutContent switches to aspect fit whenever the picture's
    // frame is narrower than the image.
    m_picture->setContentMode(Images::ContentMode::Center);
    // The render boost belongs to the tier but is never shown.
    m_render->hide();
}

void ComputerCell::configure(ShopCategories::Computers type, ShopRules::CardState state)
{
    prepareForReuse();
    // The enum value indexes the three-row table unchecked, so it must follow the table's order.
    const Tier& tier = tiers[size_t(type)];
    m_price->setText(localized(tier.priceLine));
    m_processor->configure(inUnit("shop_cores", tier.processor));
    m_ram->configure(inUnit("shop_gb", tier.ram));
    m_graphics->configure(inUnit("shop_gb", tier.graphics));
    m_hardDrive->configure(inUnit(tier.hardDriveUnit, tier.hardDrive));
    m_monitor->configure(inUnit("shop_inches", tier.monitor));
    m_render->configure(QString::fromLatin1(tier.render));
    // Called last: it applies the state and asks for a new layout, which then measures the texts
    // set above.
    showProduct(localized(tier.title), QString::fromLatin1(tier.picture), ShopCategories::product(type).price,
                state);
}

int ComputerCell::rowHeight() const
{
    // A key over a value needs a little more than the rows' 44 at these sizes.
    return std::max(minimumRowHeight, m_processor->sizeHint().height());
}

int ComputerCell::contentHeight(int) const
{
    const int rowHeight = this->rowHeight();
    // Sums the title, 4, the price, 12, three rows and two 6-pixel gaps; textWidth goes unused
    // because these heights come from size hints. A 27 title, 22 price and 50 rows give
    // 27+4+22+12+150+12 = 227.
    return m_title->sizeHint().height() + 4 + m_price->sizeHint().height() + 12 + 3 * rowHeight + 2 * rowGap;
}

void ComputerCell::layoutContent(int top, int left, int textWidth)
{
    // The desk set-up is drawn at its own size, unless the card is too short for it.
    const QSizeF natural = Images::naturalSize(m_picture->image());
    // ProductCard has already set the square picture's frame before calling layoutContent, so this
    // width is the final side.
    m_picture->setContentMode(m_picture->width() >= natural.width() ? Images::ContentMode::Center
                                                                    : Images::ContentMode::AspectFit);
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(left, top, textWidth, titleHeight);
    const int priceTop = top + titleHeight + 4;
    const int priceHeight = m_price->sizeHint().height();
    m_price->setGeometry(left, priceTop, textWidth, priceHeight);

    const int rowHeight = this->rowHeight();
    // The right column starts 16 past the middle, the left column stops 8 before it, and the right
    // column keeps the left margin on its far side. At width 390 with left 56: rightColumn 211,
    // leftWidth 147, rightWidth 123.
    const int rightColumn = width() / 2 + 16;
    const int leftWidth = rightColumn - left - 8;
    const int rightWidth = width() - rightColumn - left;
    const int first = priceTop + priceHeight + 12;
    const int second = first + rowHeight + rowGap;
    const int third = second + rowHeight + rowGap;
    m_processor->setGeometry(left, first, leftWidth, rowHeight);
    m_ram->setGeometry(rightColumn, first, rightWidth, rowHeight);
    m_graphics->setGeometry(left, second, leftWidth, rowHeight);
    m_monitor->setGeometry(rightColumn, second, rightWidth, rowHeight);
    m_hardDrive->setGeometry(left, third, leftWidth, rowHeight);
    // The hidden render row still takes the third row's right slot, which is why that slot shows
    // empty.
    m_render->setGeometry(rightColumn, third, rightWidth, rowHeight);
}
