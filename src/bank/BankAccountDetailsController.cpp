/*
 * Screen for one bank account. The constructor builds the card view, labels and upgrade button,
 * fills them once from the card through showCard, and wires the button to openCustomization. That
 * presents the customization screen through the card transition and relays its didChoseCreditCard
 * as this screen's own. layoutSubviews stacks the card under the money view and the texts under
 * the card, and pins the button to the foot of the safe area.
 */
#include "bank/BankAccountDetailsController.h"

#include "bank/CardAnimation.h"
#include "bank/CreditCardCustomizationController.h"
#include "bank/UIBankCardView.h"
#include "bank/UpgradeBankAccountButton.h"
#include "core/Amounts.h"
#include "core/BankRules.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

namespace {
constexpr quint32 greyText = 0xAFAFAF;
}

BankAccountDetailsController::BankAccountDetailsController(Game& game, const Card& card, QWidget* parent)
    : BankScreen(game, parent), m_card(card), m_cardView(new UIBankCardView(CreditCard{card}, this)),
      m_title(new Label(QString(), Fonts::extraBold(20), Qt::white, this)),
      m_description(new Label(Strings::localized(QStringLiteral("bank_local")), Fonts::extraBold(14),
                              Color::hex(greyText), this)),
      m_creditTitle(new Label(Strings::localized(QStringLiteral("credit_limit")), Fonts::extraBold(14),
                              Color::hex(greyText), this)),
      m_credit(new Label(QString(), Fonts::extraBold(20), Qt::white, this)),
      m_upgrade(new UpgradeBankAccountButton(this))
{
    setObjectName(QStringLiteral("bankAccountDetails"));
    m_cardView->setObjectName(QStringLiteral("view_card"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_description->setObjectName(QStringLiteral("label_description"));
    m_creditTitle->setObjectName(QStringLiteral("label_credit_title"));
    m_credit->setObjectName(QStringLiteral("label_credit"));
    m_upgrade->setObjectName(QStringLiteral("button_upgrade"));
    connect(m_upgrade, &UpgradeBankAccountButton::clicked, this,
            &BankAccountDetailsController::openCustomization);
    // m_card is const, so the texts are filled here once and not refreshed afterwards.
    showCard();
}

void BankAccountDetailsController::showCard()
{
    m_title->setText(m_card.title());
    m_credit->setText(QStringLiteral("$") + Amounts::formattedAmount(m_card.creditLimit()));
    m_upgrade->configure(m_card, true, BankRules::heldTier());
}

QWidget* BankAccountDetailsController::cardView() const
{
    return m_cardView;
}

void BankAccountDetailsController::openCustomization()
{
    // While a screen is presented from this one, further taps do nothing, so no second
    // customization is stacked.
    if (presentedScreen())
        return;
    auto* customization = new CreditCardCustomizationController(game(), m_card);
    // A signal-to-signal connection: a card taken in the customization emits this screen's
    // didChoseCreditCard.
    connect(customization, &CreditCardCustomizationController::didChoseCreditCard, this,
            &BankAccountDetailsController::didChoseCreditCard);
    // Laid out at the window's size before the card sets off (present()
    // does it), so that the card knows where to land.
    CardAnimation::present(this, customization);
}

void BankAccountDetailsController::layoutSubviews()
{
    BankScreen::layoutSubviews();
    const int cardWidth = width() - 2 * cardInset;
    // With cardInset 20 a 390-wide screen gives a 350-wide card, its height that width times the
    // card's aspect.
    m_cardView->setGeometry(cardInset, moneyBottom() + 24, cardWidth,
                            qRound(cardWidth * UIBankCardView::aspect));
    const int left = cardInset;
    const int textWidth = width() - 2 * left;
    const auto place = [left, textWidth](Label* label, int top) {
        label->setGeometry(left, top, textWidth, label->sizeHint().height());
    };
    // QRect::bottom() is the last row inside the widget, so bottom() + 1 is the first row below it
    // and the gaps count from there.
    place(m_title, m_cardView->geometry().bottom() + 1 + 20);
    place(m_description, m_title->geometry().bottom() + 1 + 2);
    // Measured from the title, not the description: the 36 gap spans the description placed 2
    // below the title.
    place(m_creditTitle, m_title->geometry().bottom() + 1 + 36);
    place(m_credit, m_creditTitle->geometry().bottom() + 1 + 2);
    // safeArea().bottom() + 1 is the safe area's foot; with it at 844 the button's top is 844 - 40
    // - 64 = 740.
    m_upgrade->setGeometry(buttonInset, safeArea().bottom() + 1 - buttonBottom - buttonHeight,
                           width() - 2 * buttonInset, buttonHeight);
}
