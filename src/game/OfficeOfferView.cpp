/*
 * Builds and lays out the office offer card: a swipe grip, the office's icon, title, monthly price
 * and description, with a RentButton at the bottom. The constructor and configure both store the
 * type, pass it with the rented office to the button and refill the texts from the type, so one
 * card can be reused for another building. heightFor repeats layoutSubviews' arithmetic without
 * placing anything, so a caller can size the card beforehand; the two must change together. A tap
 * on the rent button comes out as didTapRent with the card's type.
 */
#include "OfficeOfferView.h"

#include "RentButton.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "core/Amounts.h"

OfficeOfferView::OfficeOfferView(OfficeType offerType, std::optional<OfficeType> rented, QWidget* parent)
    : View(parent), type(offerType)
{
    // Made in this order, each above the one before.
    imageView_swipe = new ImageView(QStringLiteral("images_icon_swipe"), Images::ContentMode::AspectFit, this);
    imageView_icon = new ImageView(QString(), Images::ContentMode::AspectFit, this);
    label_title = new Label(QString(), Fonts::extraBold(20), Qt::black, this);
    label_price = new Label(QString(), Fonts::extraBold(20), Color::hex(0x6E9E51), this);
    label_duration = new Label(QStringLiteral("/month"), Fonts::extraBold(14), Color::hex(0x505050), this);
    label_description = new Label(QString(), Fonts::semiBold(16), Color::hex(0x6C6C6C), this);
    button_rent = new RentButton(this);
    setObjectName(QStringLiteral("view_office"));
    imageView_swipe->setObjectName(QStringLiteral("imageView_swipe"));
    imageView_icon->setObjectName(QStringLiteral("imageView_icon"));
    label_title->setObjectName(QStringLiteral("label_title"));
    label_price->setObjectName(QStringLiteral("label_price"));
    label_duration->setObjectName(QStringLiteral("label_duration"));
    label_description->setObjectName(QStringLiteral("label_description"));
    setBackgroundColor(Qt::white);
    setCornerRadius(24);
    imageView_swipe->setTint(Color::hex(0xBFBFBF));
    label_title->setNumberOfLines(0);
    label_description->setNumberOfLines(0);
    button_rent->setObjectName(QStringLiteral("button_rent"));
    button_rent->configure(type, rented);
    // The lambda reads type at tap time, so after configure it reports the new office, not the one
    // the card was made for.
    connect(button_rent, &QAbstractButton::clicked, this, [this] { emit didTapRent(type); });
    updateTexts();
}

void OfficeOfferView::configure(OfficeType newType, std::optional<OfficeType> rented)
{
    type = newType;
    button_rent->configure(type, rented);
    updateTexts();
    // A new title can wrap to another number of lines, which moves the price, duration and
    // description.
    layoutSubviews();
}

void OfficeOfferView::updateTexts()
{
    label_title->setText(Strings::localized(type.titleKey()));
    label_price->setText(QLatin1Char('$') + Amounts::formattedAmount(type.price()));
    label_description->setText(Strings::localized(type.descriptionKey()));
    imageView_icon->setImage(type.imageName());
}

QSize OfficeOfferView::iconSize() const
{
    // A large office gets a taller 120×150 picture; every other type uses 100×100.
    return type == OfficeType::large ? QSize(120, 150) : QSize(100, 100);
}

int OfficeOfferView::heightFor(int width) const
{
    const int titleWidth = width - 20 - 20 - iconSize().width() - 12;
    const int title = label_title->heightFor(titleWidth);
    // Grip area 14 + 18, gap 16, the title, gap 8, then 28 for the price line.
    const int text = 14 + 18 + 16 + title + 8 + 28;
    const int description = label_description->heightFor(width - 40);
    // The top block ends at whichever is lower, the text column or the icon, which may reach 8
    // into the gap below. A 375-wide small office with a 24-high title gives text 48 + 24 + 36 =
    // 108 and icon 48 + 100 − 8 = 140, so top is 140 and the card is 140 + 16 + description + 90
    // high.
    const int top = std::max(text, 14 + 18 + 16 + iconSize().height() - 8);
    return top + 16 + description + 20 + 50 + 20;
}

void OfficeOfferView::layoutSubviews()
{
    const int w = width();
    const QSize icon = iconSize();
    imageView_swipe->setGeometry((w - 54) / 2, 14, 54, 18);
    const int titleTop = 14 + 18 + 16;
    const int titleWidth = w - 20 - 20 - icon.width() - 12;
    const int titleHeight = label_title->heightFor(titleWidth);
    label_title->setGeometry(20, titleTop, titleWidth, titleHeight);
    const QSize price = label_price->sizeHint();
    label_price->setGeometry(20, titleTop + titleHeight + 8, price.width(), price.height());
    const QSize duration = label_duration->sizeHint();
    // Placed 8 right of the price, its bottom 2 above the price's, so the smaller text sits near
    // the larger one's baseline.
    label_duration->setGeometry(label_price->geometry().right() + 1 + 8,
                                label_price->geometry().bottom() + 1 - duration.height() - 2, duration.width(),
                                duration.height());
    imageView_icon->setGeometry(w - 20 - icon.width(), titleTop, icon.width(), icon.height());
    const int descriptionTop =
        std::max(label_duration->geometry().bottom() + 1, imageView_icon->geometry().bottom() + 1 - 8) + 16;
    label_description->setGeometry(20, descriptionTop, w - 40, label_description->heightFor(w - 40));
    // Pinned to the card's bottom, not under the description, so it lines up only when the card
    // has the height heightFor gave.
    button_rent->setGeometry(20, height() - 20 - 50, w - 40, 50);
}
