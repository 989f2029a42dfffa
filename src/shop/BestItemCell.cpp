/*
 * Builds a shop card for a best-offer product: a rounded card holding a title, a description, a
 * struck-through old price beside the current one and a "Learn More" button, with a ribbon
 * reaching out past the card's left edge and the product picture overlapping its right part.
 * configure() fills in the texts, prices and picture, then resizes the cell to heightForWidth().
 * Layout is done by hand in resizeEvent(), while cardHeight() adds up the same vertical gaps
 * separately, so the two must change together. setupViews() sets the stacking order that lets the
 * picture and ribbon overlap the rest.
 */
#include "BestItemCell.h"

#include "core/Money.h"
#include "core/ShopCategories.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "widgets/AlignedImageView.h"
#include "widgets/PriceLabel.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// Margin around the card on every side; heightForWidth() adds it above and below, and
// resizeEvent() places the card at it.
constexpr int inset = 16;
constexpr int ribbonTop = 24;
constexpr int ribbonHeight = 28;
constexpr int textLeft = 20;
constexpr int buttonWidth = 120;
constexpr int buttonHeight = 40;
constexpr int pictureHeight = 200;

// The plain rounded "Learn More" button.
class LearnMoreButton : public QPushButton {
public:
    // Custom painting draws the fill and text itself: a rounded rectangle that darkens while
    // pressed, with the caption centred in white.
    explicit LearnMoreButton(QWidget* parent) : QPushButton(QStringLiteral("Learn More"), parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFlat(true);
        setFont(Fonts::bold(16));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? Color::hex(0x2C3150) : Color::hex(0x373D64));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// The ribbon, offer label and fold are children of the cell rather than the card, so they can
// extend past the card's left edge; the texts, prices, button and picture are children of the card
// and are positioned in its coordinates.
BestItemCell::BestItemCell(QWidget* parent)
    : QWidget(parent), m_card(new View(this)),
      m_fold(
          new AlignedImageView(QStringLiteral("images_illusion"), Qt::AlignRight | Qt::AlignVCenter, this)),
      m_ribbon(new View(this)),
      m_offer(new Label(Strings::localized(QStringLiteral("best_offer")), Fonts::bold(14), Qt::white, this)),
      m_title(new Label(QString(), Fonts::bold(20), Qt::white, m_card)),
      m_about(new Label(QStringLiteral("Best Product that your\nmoney can buy!"), Fonts::bold(14),
                        Color::hex(0xB4B4B4), m_card)),
      m_oldPrice(new PriceLabel(Fonts::bold(16), Color::hex(0xABB1F7), m_card)),
      m_newPrice(new PriceLabel(Fonts::bold(20), Qt::white, m_card)),
      m_learnMore(new LearnMoreButton(m_card)),
      m_picture(new AlignedImageView(QString(), Qt::AlignRight | Qt::AlignBottom, m_card))
{
    setupViews();
}

void BestItemCell::setupViews()
{
    m_card->setObjectName(QStringLiteral("view_background"));
    m_fold->setObjectName(QStringLiteral("imageView_illusion"));
    m_ribbon->setObjectName(QStringLiteral("view_offer"));
    m_offer->setObjectName(QStringLiteral("label_offer"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_about->setObjectName(QStringLiteral("label_about"));
    m_oldPrice->setObjectName(QStringLiteral("label_oldPrice"));
    m_newPrice->setObjectName(QStringLiteral("label_newPrice"));
    m_learnMore->setObjectName(QStringLiteral("label_learnMore"));
    m_picture->setObjectName(QStringLiteral("imageView_product"));

    m_card->setBackgroundColor(Color::hex(0x20243E));
    m_card->setCornerRadius(20);
    m_ribbon->setGradient({Color::hex(0x6094FF), Color::hex(0x4E81EB)}, QPointF(0, 0), QPointF(0, 1));
    m_ribbon->setCornerRadius(14);
    m_ribbon->setMaskedCorners(View::TopRight | View::BottomRight);
    m_title->setNumberOfLines(0);
    m_about->setNumberOfLines(0);
    m_oldPrice->setStruckThrough(true);
    connect(m_learnMore, &QPushButton::clicked, this, &BestItemCell::learnMoreTapped);
    // The picture lies over the texts; the ribbon stands out over the card's edge.
    m_picture->raise();
    m_learnMore->raise();
    m_ribbon->raise();
    m_offer->raise();
    // The fold is raised last, so it lies over the ribbon's left end.
    m_fold->raise();
}

qint64 BestItemCell::oldPrice(qint64 price)
{
    // price × 1.25, truncated: exact in whole numbers for any price.
    return Money::add(price, price / 4);
}

// Computers use dedicated desk art chosen by product id; a computer with any other id gets an
// empty image name.
QString BestItemCell::pictureOf(const Product& product)
{
    if (product.categoryIndex != ShopCategories::computers)
        return product.imageName;
    if (product.id == QLatin1String("cheap"))
        return QStringLiteral("images_computer_cheap");
    if (product.id == QLatin1String("medium"))
        return QStringLiteral("images_computer_medium");
    if (product.id == QLatin1String("expensive"))
        return QStringLiteral("images_computer_best");
    return {};
}

void BestItemCell::configure(const Product& product)
{
    m_title->setText(product.title);
    m_oldPrice->setPrice(oldPrice(product.price));
    m_newPrice->setPrice(product.price);
    m_picture->setImage(pictureOf(product));
    // Tells layouts the height hint changed; a cell that already has a width is resized at once,
    // since new title text can change its height, while a cell with no width yet waits for its
    // first layout.
    updateGeometry();
    if (width() > 0)
        resize(width(), heightForWidth(width()));
}

int BestItemCell::cardHeight(int cardWidth) const
{
    // Must match the text width in resizeEvent(); for a 375-wide cell the card is 343 and the text
    // 327, and the width is clamped at 0 for very narrow cells.
    const int textWidth = std::max(0, cardWidth - 16);
    const int prices = std::max(m_oldPrice->sizeHint().height(), m_newPrice->sizeHint().height());
    return ribbonTop + ribbonHeight + 18 + m_title->heightFor(textWidth) + 6 + m_about->heightFor(textWidth) +
           8 + prices + 12 + buttonHeight + 20;
}

int BestItemCell::heightForWidth(int width) const
{
    return inset + cardHeight(width - 2 * inset) + inset;
}

QSize BestItemCell::sizeHint() const
{
    // The cell claims the full width of the main screen.
    const int width = Screen::mainScreenSize().width();
    return {width, heightForWidth(width)};
}

void BestItemCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int cardWidth = width() - 2 * inset;
    const QRect card(inset, inset, cardWidth, cardHeight(cardWidth));
    m_card->setGeometry(card);
    // Text runs as wide as the card less 16; the picture covers its right part.
    const int textWidth = std::max(0, cardWidth - 16);

    const QSize offer = m_offer->sizeHint();
    // Starts 6 points left of the card, and that 6-point overhang is where the fold sits; its
    // width covers the overhang, the label's indent, the label and 16 points of padding.
    const QRect ribbon(card.left() - 6, card.top() + ribbonTop, 6 + textLeft + offer.width() + 16,
                       ribbonHeight);
    m_ribbon->setGeometry(ribbon);
    m_offer->setGeometry(card.left() + textLeft, ribbon.center().y() - offer.height() / 2 + 1, offer.width(),
                         offer.height());
    m_fold->setGeometry(ribbon.left(), ribbon.center().y() + 1 - 20, 6, 40);

    int y = ribbonTop + ribbonHeight + 18;
    const int title = m_title->heightFor(textWidth);
    m_title->setGeometry(textLeft, y, textWidth, title);
    y += title + 6;
    const int about = m_about->heightFor(textWidth);
    m_about->setGeometry(textLeft, y, textWidth, about);
    y += about + 8;
    // Old price first, the two standing on one baseline.
    const QSize oldSize = m_oldPrice->sizeHint();
    const QSize newSize = m_newPrice->sizeHint();
    const int row = std::max(oldSize.height(), newSize.height());
    const int baseline = y + row;
    // Raises the old price by the difference between the two fonts' descents, so that when each
    // label's text sits at its bottom, both baselines land at baseline minus the new price's
    // descent.
    const int descentGap = m_newPrice->fontMetrics().descent() - m_oldPrice->fontMetrics().descent();
    m_oldPrice->setGeometry(textLeft, baseline - oldSize.height() - descentGap, oldSize.width(),
                            oldSize.height());
    m_newPrice->setGeometry(textLeft + oldSize.width() + 8, baseline - newSize.height(), newSize.width(),
                            newSize.height());
    y += row + 12;
    m_learnMore->setGeometry(textLeft, y, buttonWidth, buttonHeight);

    // As wide as the text less 34, its right edge a quarter of (text - 50)
    // beyond the card's: the card cuts it off. Every product stands as tall
    // as the computers' desk set-ups, whatever size its art is drawn at.
    const QSizeF natural = Images::naturalSize(m_picture->image());
    // Scales art to 200 points tall; for example, art 400 high is drawn at 0.5, and art with no
    // natural size stays at 1.
    m_picture->setScale(natural.isEmpty() ? 1 : pictureHeight / natural.height());
    const int pictureWidth = textWidth - 34;
    // With a 343-wide card and 327-wide text, the picture is 293 wide and its right edge is 343 +
    // 69 = 412, so its left edge is 119 and 69 points are cut off.
    const int right = cardWidth + (textWidth - 50) / 4;
    // Centred vertically in the card; the top offset goes negative when the card is shorter than
    // the picture.
    m_picture->setGeometry(right - pictureWidth, (card.height() - pictureHeight) / 2, pictureWidth,
                           pictureHeight);
}
