#include "ProductCard.h"

#include "UICircularUnlockButton.h"
#include "core/Amounts.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Views.h"

#include <algorithm>

namespace {

constexpr int pictureTop = 80;
constexpr int buttonHeight = 50;
// The least room between the content and the button.
constexpr int contentGap = 16;

} // namespace

ProductCard::ProductCard(const char* pictureName, QWidget* parent)
    : View(parent), m_picture(new ImageView(this)),
      m_title(new Label(QString(), Fonts::bold(22), Qt::white, this)),
      m_unlock(new UICircularUnlockButton(this))
{
    setBackgroundColor(Color::hex(0x08090D));
    m_picture->setObjectName(QString::fromLatin1(pictureName));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_unlock->setObjectName(QStringLiteral("button_unlock"));
    connect(m_unlock, &QAbstractButton::clicked, this, &ProductCard::didTapUnlock);
}

int ProductCard::buttonBottomMargin(const QSize& screen)
{
    // The phones with a home bar are the tall ones: over twice as high as wide.
    return screen.height() >= 2 * screen.width() ? 44 : 24;
}

void ProductCard::prepareForReuse()
{
    m_unlock->setIsPurchased(false);
    m_unlock->setIsLocked(false);
    m_unlock->setUnavailable();
    ui::setUserInteractionEnabled(m_unlock, true);
    m_state = ShopRules::CardState::Offer;
}

void ProductCard::showProduct(const QString& title, const QString& picture, qint64 price,
                              ShopRules::CardState state)
{
    m_title->setText(title);
    m_picture->setImage(picture);
    // The price on the button is the one the purchase charges.
    m_unlock->setTitle(Strings::fill(Strings::localized(QStringLiteral("shop_unlock")),
                                     QLatin1Char('$') + Amounts::formattedAmount(price)));
    showState(state);
    setNeedsLayout();
}

void ProductCard::showState(ShopRules::CardState state)
{
    m_state = state;
    switch (state) {
    case ShopRules::CardState::Offer:
        return;
    case ShopRules::CardState::Purchased:
        m_unlock->setIsPurchased(true);
        m_unlock->setPurchased();
        break;
    case ShopRules::CardState::Unavailable:
        m_unlock->setIsLocked(true);
        m_unlock->setUnavailable();
        break;
    }
    ui::setUserInteractionEnabled(m_unlock, false);
}

void ProductCard::layoutSubviews()
{
    const int w = width();
    const int buttonTop = height() - buttonBottomMargin(Screen::mainScreenSize()) - buttonHeight;
    m_unlock->setGeometry(56, buttonTop, std::max(0, w - 112), buttonHeight);

    const int textLeft = textMargin();
    const int textWidth = std::max(0, w - 2 * textLeft);
    // The picture is square across the card; on a short screen it gives up
    // what the texts below it need, so they never run under the button.
    const int below = titleGap() + contentHeight(textWidth);
    const int room = buttonTop - contentGap - pictureTop - below;
    const int side = std::max(0, std::min(w - 2 * pictureMargin(), room));
    m_picture->setGeometry((w - side) / 2, pictureTop, side, side);
    layoutContent(pictureTop + side + titleGap(), textLeft, textWidth);
}
