/*
 * Builds the top-up screen's card row: an inset rounded panel holding an icon or card picture, two
 * lines of text and an arrow. configure() picks one of two forms from whether a card is stored,
 * swapping texts and pictures, and then lays out again because the text heights may change.
 * layoutSubviews works in the panel's coordinates, with the text column starting past the icon.
 */
#include "bank/NotEnoughCreditCardCell.h"

#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

NotEnoughCreditCardCell::NotEnoughCreditCardCell(QWidget* parent)
    : View(parent), m_background(new View(this)), m_card(new ImageView(m_background)),
      m_icon(new ImageView(QStringLiteral("images_notEnough_icon"), Images::ContentMode::AspectFit,
                           m_background)),
      m_top(new Label(Strings::localized(QStringLiteral("card_notEnough_title")), Fonts::extraBold(17),
                      Qt::white, m_background)),
      m_bottom(new Label(Strings::localized(QStringLiteral("card_notEnough_subtitle")), Fonts::semiBold(15),
                         Color::hex(0xB79FCD), m_background)),
      m_arrow(
          new ImageView(QStringLiteral("imageView_rightArrow"), Images::ContentMode::AspectFit, m_background))
{
    setupViews();
}

void NotEnoughCreditCardCell::setupViews()
{
    setObjectName(QStringLiteral("cell_notEnough"));
    m_background->setObjectName(QStringLiteral("view_background"));
    m_card->setObjectName(QStringLiteral("imageView_card"));
    m_icon->setObjectName(QStringLiteral("imageView_icon"));
    m_top->setObjectName(QStringLiteral("label_top"));
    m_bottom->setObjectName(QStringLiteral("label_bottom"));
    m_arrow->setObjectName(QStringLiteral("imageView_arrow"));

    // The panel clips its children to its rectangle, which is what cuts the
    // card's left end off; the card sits well clear of the rounded corners.
    m_background->setBackgroundColor(Color::hex(0x3D2255));
    m_background->setCornerRadius(12);
    m_card->setContentMode(Images::ContentMode::AspectFit);
    // The card stays hidden until configure() receives a stored card.
    m_card->hide();
    m_bottom->setNumberOfLines(0);
}

void NotEnoughCreditCardCell::configure(const std::optional<Card>& storedCard)
{
    // Exactly one of the icon and the card picture is visible at a time.
    m_icon->setVisible(!storedCard);
    m_card->setVisible(storedCard.has_value());
    if (storedCard) {
        m_top->setText(Strings::localized(QStringLiteral("card_manage_title")));
        m_bottom->setText(Strings::localized(QStringLiteral("card_manage_subtitle")));
        m_card->setImage(storedCard->imageName());
    } else {
        m_top->setText(Strings::localized(QStringLiteral("card_notEnough_title")));
        m_bottom->setText(Strings::localized(QStringLiteral("card_notEnough_subtitle")));
        // Clearing the image keeps an earlier card's picture from lingering.
        m_card->setImage(QString());
    }
    // The new texts can wrap differently, so the layout is redone now rather than on the next
    // resize.
    layoutSubviews();
}

void NotEnoughCreditCardCell::layoutSubviews()
{
    // The panel is inset 6 on every side of the row.
    m_background->setGeometry(rect().adjusted(6, 6, -6, -6));
    const int w = m_background->width();
    const int h = m_background->height();
    // Worked example: with a panel 60 tall, the 10-high arrow sits at y 25, 16 in from the right
    // edge.
    m_arrow->setGeometry(w - 16 - 6, (h - 10) / 2, 6, 10);
    m_icon->setGeometry(16, (h - 36) / 2, 48, 36);
    // The card's x is -21, so 21 of its 85 points fall outside the panel and its right end lands
    // at 64, where the icon's right end also lies (16 + 48).
    m_card->setGeometry(-cardOverhang, (h - 53) / 2, 85, 53);
    // Text starts at 80 and keeps 24 clear on the right; a panel narrower than 104 gives a width
    // of zero rather than a negative one.
    const int textWidth = std::max(0, w - 80 - 24);
    m_top->setGeometry(80, 16, textWidth, m_top->sizeHint().height());
    // QRect::bottom() is one less than top plus height, hence the +1 before the 6-point gap.
    m_bottom->setGeometry(80, m_top->geometry().bottom() + 1 + 6, textWidth, m_bottom->heightFor(textWidth));
}
