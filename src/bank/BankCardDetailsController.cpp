/*
 * A plan's details in the bank chain: title, close button, money badge, drawn card, description,
 * credit limit, upgrade button and page links. setCard fills the views from a card; a
 * Game::changed refreshes the badge and the upgrade offer. The upgrade button presents a
 * full-screen StartupBankController with the stored services; a card chosen there turns the drawn
 * card into the game's chosen card, sets m_leaving, emits didChoseCreditCard and dismisses through
 * BankChain. Once m_leaving is set, taps on the close button, the badge and the upgrade button do
 * nothing.
 */
#include "bank/BankCardDetailsController.h"

#include "bank/BankChain.h"
#include "bank/PageLinksRow.h"
#include "bank/StartupBankController.h"
#include "bank/UIBankCardView.h"
#include "bank/UIUpgradeButton.h"
#include "core/Amounts.h"
#include "core/BankRules.h"
#include "core/Game.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Label.h"
#include "widgets/DataView.h"

#include <algorithm>
#include <cmath>

BankCardDetailsController::BankCardDetailsController(Game& game, QWidget* parent)
    : Screen(parent), m_game(game), m_title(new Label(Strings::localized(QStringLiteral("businessPlans")),
                                                      Fonts::bold(17), Qt::white, this)),
      m_close(new ImageButton(QStringLiteral("images_circularButton_back"), this)),
      m_money(new DataView(DataType::money, DataView::Style::NavBar, this)),
      m_card(new UIBankCardView(CreditCard{Cards::Classic::blue}, this)),
      m_description(new Label(QString(), Fonts::bold(17), Qt::white, this)), m_limitStack(new QWidget(this)),
      m_limitCaption(new Label(Strings::localized(QStringLiteral("credit_limit")), Fonts::bold(16),
                               Color::hex(0xA2A3A8), m_limitStack)),
      m_limit(new Label(QStringLiteral("$0"), Fonts::bold(17), Qt::white, m_limitStack)),
      m_upgrade(new UIUpgradeButton(this)), m_links(new PageLinksRow(this))
{
    m_title->setObjectName(QStringLiteral("label_title"));
    m_close->setObjectName(QStringLiteral("button_close"));
    m_money->setObjectName(QStringLiteral("view_money"));
    m_card->setObjectName(QStringLiteral("view_card"));
    m_description->setObjectName(QStringLiteral("label_description"));
    m_limit->setObjectName(QStringLiteral("label_limit"));
    m_upgrade->setObjectName(QStringLiteral("button_upgrade"));
    m_links->setObjectName(QStringLiteral("view_links"));
    m_title->setAlignment(Qt::AlignCenter);
    m_description->setNumberOfLines(0);
}

// The links row gets addresses only when the services carry them; otherwise it keeps what it had.
void BankCardDetailsController::setServices(const BankChain::Services& services)
{
    m_services = services;
    if (services.hasAddresses)
        m_links->setAddresses(services.termsOfUse, services.privacyPolicy);
}

// Kept in m_services too, so a later upgrade passes the same addresses to the choice screen.
void BankCardDetailsController::setPageAddresses(const QString& termsOfUse, const QString& privacyPolicy)
{
    m_services.setAddresses(termsOfUse, privacyPolicy);
    m_links->setAddresses(termsOfUse, privacyPolicy);
}

void BankCardDetailsController::setCard(const Card& card)
{
    m_cardValue = card;
    m_card->setType(CreditCard{card});
    // The offer is quoted from the current state; the Game::changed handler quotes it again.
    m_upgrade->configure(card, BankRules::quote(card), true);
    m_title->setText(card.title().toUpper());
    m_description->setText(card.description());
    m_limit->setText(QStringLiteral("$") + Amounts::formattedAmount(card.creditLimit()));
    // Before the view loads the layout is skipped here.
    if (isViewLoaded())
        layoutSubviews();
}

QWidget* BankCardDetailsController::cardView() const
{
    return m_card;
}

Card BankCardDetailsController::shownCard() const
{
    // Read back from the view, which cardChosen may have switched to the game's chosen card, so it
    // can differ from the card given to setCard.
    return m_card->type().type;
}

void BankCardDetailsController::viewDidLoad()
{
    setupViews();
}

void BankCardDetailsController::setupViews()
{
    connect(m_close, &ImageButton::clicked, this, [this] {
        // m_leaving is set only when dismissOnce reports a dismissal; otherwise a later tap can
        // try again.
        if (!m_leaving && BankChain::dismissOnce(this))
            m_leaving = true;
    });
    connect(m_upgrade, &UIUpgradeButton::clicked, this, &BankCardDetailsController::upgradeTapped);
    // A tap on the money badge asks for the whole chain to close.
    Gestures::onTap(m_money, [this] {
        if (!m_leaving)
            Q_EMIT closeChainRequested();
    });
    // The badge's width follows the amount, and the title's room follows the badge, so any size
    // change relays the header.
    connect(m_money, &DataView::sizeHintChanged, this, [this] { layoutSubviews(); });
    connect(&m_game, &Game::changed, this, [this] {
        showMoney();
        // The offer follows the money and the card now held.
        m_upgrade->configure(m_cardValue, BankRules::quote(m_cardValue), true);
    });
    showMoney();
}

void BankCardDetailsController::showMoney()
{
    m_money->setValue(m_game.money());
}

void BankCardDetailsController::paintEvent(QPaintEvent*)
{
    BankChain::paintBackground(this);
}

void BankCardDetailsController::layoutSubviews()
{
    const int w = width();
    const int titleHeight = m_title->sizeHint().height();
    // The header row's centre: a 22-high title gives 12 + 11 = 23, and the 44 close button then
    // starts at 1.
    const int middle = 12 + titleHeight / 2;
    m_close->setGeometry(24, middle - 22, 44, 44);
    const QSize badge = m_money->sizeHint();
    m_money->setGeometry(w - 16 - badge.width(), middle - 20, badge.width(), 40);
    // Centred on the screen while it fits, clear of a wide badge when not.
    const int room = std::max(0, m_money->x() - 8 - 76);
    const int titleWidth = std::min(m_title->sizeHint().width(), room);
    // The upper bound is raised to at least 76, as std::clamp needs its low bound not above its
    // high one.
    const int titleLeft = std::clamp((w - titleWidth) / 2, 76, std::max(76, m_money->x() - 8 - titleWidth));
    m_title->setGeometry(titleLeft, 12, titleWidth, titleHeight);

    const int cardWidth = std::max(0, w - 40);
    // The card is 3:2: a 350-wide card is round(233.3) = 233 high.
    m_card->setGeometry(20, 12 + titleHeight + 24, cardWidth, int(std::round(cardWidth / 1.5)));
    const int descriptionTop = m_card->geometry().bottom() + 1 + 18;
    m_description->setGeometry(20, descriptionTop, cardWidth, m_description->heightFor(cardWidth));

    const QSize caption = m_limitCaption->sizeHint();
    const QSize limit = m_limit->sizeHint();
    // Caption and amount are stacked inside the stack widget, which is as wide as the wider of
    // them.
    m_limitCaption->setGeometry(0, 0, caption.width(), caption.height());
    m_limit->setGeometry(0, caption.height() + 2, limit.width(), limit.height());
    m_limitStack->setGeometry(20, m_description->geometry().bottom() + 1 + 16,
                              std::max(caption.width(), limit.width()),
                              caption.height() + 2 + limit.height());

    const QSize links = m_links->sizeHint();
    // The links are centred 12 above the bottom, and the 70-high upgrade button sits 12 above
    // them.
    m_links->setGeometry((w - links.width()) / 2, height() - 12 - links.height(), links.width(),
                         links.height());
    m_upgrade->setGeometry(20, m_links->y() - 12 - 70, cardWidth, 70);
}

void BankCardDetailsController::upgradeTapped()
{
    // While m_choice is set, a second tap presents no second choice screen.
    if (m_leaving || m_choice)
        return;
    auto* choice = new StartupBankController(m_game, m_cardValue);
    // The choice screen gets the stored videos and, when present, the page addresses.
    choice->setRewardedVideos(m_services.videos);
    if (m_services.hasAddresses)
        choice->setPageAddresses(m_services.termsOfUse, m_services.privacyPolicy);
    connect(choice, &StartupBankController::didChoseCreditCard, this, &BankCardDetailsController::cardChosen);
    m_choice = choice;
    choice->modalPresentationStyle = PresentationStyle::FullScreen;
    present(choice, true);
}

void BankCardDetailsController::cardChosen()
{
    // The stored card, whichever colour the choice ended on; the texts keep
    // describing the plan.
    m_card->setType(CreditCard{m_game.chosenCard()});
    // Set before emitting and dismissing, so no close, badge or upgrade tap acts while the chain
    // closes.
    m_leaving = true;
    Q_EMIT didChoseCreditCard();
    BankChain::dismissOnce(this);
}
