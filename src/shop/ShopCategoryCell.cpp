/*
 * Draws one category tile: a rounded card holding an icon and a title, inset inside the cell.
 * configure sets the title and icon, records the chosen flag and applies the look, either at once
 * or faded over fadeSeconds. Every tile starts dimmed with the idle border, so an unchosen tile
 * configured without animation changes nothing visible.
 */
#include "ShopCategoryCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

namespace {

const QColor idleBorder = Color::hex(0x111322);
const QColor chosenBorder = Color::hex(0x3E4285);
// This is the opacity of the icon and title on a tile that is not chosen.
constexpr qreal dimmed = 0.5;

QString iconOf(ShopCategories category)
{
    switch (category.value()) {
    case ShopCategories::computers:
        return QStringLiteral("images_categories_computers");
    case ShopCategories::engines:
        return QStringLiteral("images_categories_engines");
    case ShopCategories::servers:
        return QStringLiteral("images_categories_servers");
    case ShopCategories::hostings:
        return QStringLiteral("images_categories_hostings");
    }
    // A value none of the cases match gives an empty name, so the tile shows no icon.
    return {};
}

} // namespace

ShopCategoryCell::ShopCategoryCell(QWidget* parent)
    : QWidget(parent), m_card(new View(this)),
      m_icon(new ImageView(QString(), Images::ContentMode::AspectFit, m_card)),
      m_label(new Label(QString(), Fonts::bold(15), Qt::white, m_card))
{
    setupViews();
}

void ShopCategoryCell::setupViews()
{
    m_card->setObjectName(QStringLiteral("view_background"));
    m_icon->setObjectName(QStringLiteral("imageView_icon"));
    m_label->setObjectName(QStringLiteral("label"));
    m_card->setBackgroundColor(Color::hex(0x171936));
    m_card->setCornerRadius(20);
    m_card->setBorder(1, idleBorder);
    m_label->setAlignment(Qt::AlignCenter);
    // The taps are the list's, which reports the tile.
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The tile starts dimmed to match m_chosen's initial false.
    ui::setAlpha(m_icon, dimmed);
    ui::setAlpha(m_label, dimmed);
}

void ShopCategoryCell::configure(ShopCategories category, bool isChosen, bool animated)
{
    m_label->setText(category.title());
    m_icon->setImage(iconOf(category));
    // The flag is stored first because updateChosenState reads it.
    m_chosen = isChosen;
    updateChosenState(animated);
}

void ShopCategoryCell::updateChosenState(bool animated)
{
    const qreal alpha = m_chosen ? 1.0 : dimmed;
    const QColor border = m_chosen ? chosenBorder : idleBorder;
    // The plain path sets the final look immediately. The animated path reaches the same alpha and
    // border over fadeSeconds.
    if (!animated) {
        ui::setAlpha(m_icon, alpha);
        ui::setAlpha(m_label, alpha);
        m_card->setBorderColor(border);
        return;
    }
    ui::animateAlpha(m_icon, alpha, fadeSeconds);
    ui::animateAlpha(m_label, alpha, fadeSeconds);
    m_card->animateBorderColor(border, fadeSeconds);
}

void ShopCategoryCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // 6 in on both sides: tiles 152 wide show cards 140 wide, 12 apart.
    m_card->setGeometry(6, 0, width() - 12, height());
    // The icon is a 60 square centred 16 from the card's top; a 140-wide card gives x = 40.
    m_icon->setGeometry((m_card->width() - 60) / 2, 16, 60, 60);
    const int text = m_label->sizeHint().height();
    // The label spans the card's width, with its bottom 12 above the card's bottom; the centre
    // alignment set earlier centres the text.
    m_label->setGeometry(0, m_card->height() - 12 - text, m_card->width(), text);
}
