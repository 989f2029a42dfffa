/*
 * A carousel item showing one account: a drawn card with its title, the bank's line, the credit
 * limit and a learn-more strip coloured from the card. configure stores the card and refills every
 * text and colour, then asks for layout; layoutSubviews stacks everything under the card, within
 * its width, and centres the strip's icon and title together. The card view and strip ignore the
 * mouse, so a tap anywhere reaches the preview itself.
 */
#include "bank/BankAccountPreviewCell.h"

#include "bank/CardLook.h"
#include "bank/UIBankCardView.h"
#include "core/Amounts.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {
constexpr int learnRadius = 8;
constexpr int learnGap = 12; // between the strip's icon and its title
constexpr quint32 greyText = 0xAFAFAF;
} // namespace

BankAccountPreviewCell::BankAccountPreviewCell(QWidget* parent)
    : View(parent), m_cardView(new UIBankCardView(CreditCard{Cards::Classic::blue}, this)),
      m_title(new Label(QString(), Fonts::extraBold(20), Qt::white, this)),
      m_description(new Label(QString(), Fonts::extraBold(14), Color::hex(greyText), this)),
      m_creditTitle(new Label(Strings::localized(QStringLiteral("credit_limit")), Fonts::extraBold(14),
                              Color::hex(greyText), this)),
      m_credit(new Label(QString(), Fonts::extraBold(20), Qt::white, this)), m_learn(new View(this)),
      m_learnIcon(
          new ImageView(QStringLiteral("images_icon_learnMore"), Images::ContentMode::AspectFit, m_learn)),
      m_learnLabel(new Label(Strings::localized(QStringLiteral("learnMore")), Fonts::extraBold(16), Qt::white,
                             m_learn))
{
    setObjectName(QStringLiteral("cell_account"));
    setupViews();
    // Fills the views from the default card, so a preview never shows empty texts before its own
    // configure call.
    configure(m_card);
}

void BankAccountPreviewCell::setupViews()
{
    m_cardView->setObjectName(QStringLiteral("view_card"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_description->setObjectName(QStringLiteral("label_description"));
    m_creditTitle->setObjectName(QStringLiteral("label_credit_title"));
    m_credit->setObjectName(QStringLiteral("label_credit"));
    m_learn->setObjectName(QStringLiteral("button_learn"));
    m_learnIcon->setObjectName(QStringLiteral("imageView_icon"));
    m_learnLabel->setObjectName(QStringLiteral("label_learn"));
    m_learn->setCornerRadius(learnRadius);
    // The strip looks like a button but the whole preview takes the tap.
    m_learn->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The drawn card lets taps through as well, so taps on it select the preview.
    m_cardView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BankAccountPreviewCell::configure(const Card& card)
{
    m_card = card;
    // The card is kept so card() reports what is shown.
    m_cardView->setType(CreditCard{card});
    m_title->setText(card.title());
    m_description->setText(Strings::localized(QStringLiteral("bank_local")));
    m_credit->setText(QStringLiteral("$") + Amounts::formattedAmount(card.creditLimit()));
    // The gradient runs from the point (0, 0) to (0, 1), that is, along the vertical.
    m_learn->setGradient(CardLook::gradient(card), QPointF(0, 0), QPointF(0, 1));
    // The strip wears the card's colours, and the Private light card is
    // white all over: its title and mark take the colour titles take on it.
    const QColor onStrip = CardLook::titleColour(card);
    m_learnLabel->setTextColor(onStrip);
    m_learnIcon->setTint(onStrip);
    // New texts change the labels' size hints and so the centred strip, hence a fresh layout.
    setNeedsLayout();
}

QWidget* BankAccountPreviewCell::cardView() const
{
    return m_cardView;
}

void BankAccountPreviewCell::layoutSubviews()
{
    // The max keeps the width at zero, not negative, in a cell narrower than 60.
    const int cardWidth = std::max(0, width() - 2 * cardInset);
    m_cardView->setGeometry(cardInset, 0, cardWidth, qRound(cardWidth * UIBankCardView::aspect));
    // Texts start under the card's left edge and keep within its width.
    const auto below = [cardWidth](Label* label, const QWidget* above, int gap) {
        // bottom() + 1 is the first row under the widget above; each label takes its size hint's
        // height.
        label->setGeometry(cardInset, above->geometry().bottom() + 1 + gap, cardWidth,
                           label->sizeHint().height());
    };
    below(m_title, m_cardView, 16);
    below(m_description, m_title, 2);
    below(m_creditTitle, m_description, 20);
    below(m_credit, m_creditTitle, 2);
    m_learn->setGeometry(cardInset, m_credit->geometry().bottom() + 1 + 20, cardWidth, learnHeight);

    // The strip's icon and title, centred together.
    const QSize icon = Images::naturalSize(m_learnIcon->image()).toSize();
    const QSize text = m_learnLabel->sizeHint();
    // With a 20-wide icon and an 80-wide title the row is 20 + 12 + 80 = 112; on a 330-wide strip
    // it starts at (330 - 112) / 2 = 109.
    const int row = icon.width() + learnGap + text.width();
    const int left = (m_learn->width() - row) / 2;
    // Each part is centred vertically in the 44-high strip: a 20-high icon sits 12 from its top.
    m_learnIcon->setGeometry(left, (learnHeight - icon.height()) / 2, icon.width(), icon.height());
    m_learnLabel->setGeometry(left + icon.width() + learnGap, (learnHeight - text.height()) / 2, text.width(),
                              text.height());
}
