/*
 * Drives the card customisation screen: the top list picks an option (material or colour), the
 * bottom list a card, and every pick ends in showCard(), which updates the drawn card, both
 * buttons and the choice list. viewDidLoad() must set the lists' data sources before reloading
 * them, and creates the rewarded ad slot only when watching can earn the card. Taking the card, by
 * paying or when the game reports the last ad watched, sets m_taken and emits didChoseCreditCard;
 * later taps and ad closes then do nothing.
 */
#include "bank/CreditCardCustomizationController.h"

#include "bank/ChoiceCell.h"
#include "bank/OptionCell.h"
#include "bank/RewardedAdSlot.h"
#include "bank/UIBankCardView.h"
#include "bank/UITopUpController.h"
#include "bank/UpgradeBankAccountButton.h"
#include "bank/WatchAdsButton.h"
#include "core/BankRules.h"
#include "core/Game.h"
#include "platform/AppConfig.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "widgets/TableView.h"

namespace {
constexpr int titleInset = 24;
constexpr int cardInset = 36;
constexpr int gap = 14; // between the two buttons and "OR"
} // namespace

CreditCardCustomizationController::CreditCardCustomizationController(Game& game, const Card& card,
                                                                     QWidget* parent)
    : BankScreen(game, parent), m_card(card), m_shown(card), m_options(options()),
      m_title(
          new Label(Strings::localized(QStringLiteral("your_card")), Fonts::extraBold(20), Qt::white, this)),
      m_cardView(new UIBankCardView(CreditCard{card}, this)), m_top(new TableView(Qt::Horizontal, this)),
      m_bottom(new TableView(Qt::Horizontal, this)), m_upgrade(new UpgradeBankAccountButton(this)),
      m_or(new Label(QStringLiteral("OR"), Fonts::extraBold(16), QColor(255, 255, 255, 128), this)),
      m_watch(new WatchAdsButton(this))
{
    setObjectName(QStringLiteral("cardCustomization"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_cardView->setObjectName(QStringLiteral("view_card"));
    m_top->setObjectName(QStringLiteral("collectionView_top"));
    m_bottom->setObjectName(QStringLiteral("collectionView_bottom"));
    m_upgrade->setObjectName(QStringLiteral("button_upgrade"));
    m_or->setObjectName(QStringLiteral("label_or"));
    m_watch->setObjectName(QStringLiteral("button_watch"));
}

QList<CardAppearance> CreditCardCustomizationController::options()
{
    // Material comes first, so index 0, the starting m_selectedOption, opens on the material list.
    return {CardAppearance::material, CardAppearance::color};
}

QString CreditCardCustomizationController::title(CardAppearance option)
{
    return Strings::localized(option == CardAppearance::color ? QStringLiteral("color")
                                                              : QStringLiteral("material"));
}

QList<Card> CreditCardCustomizationController::materials()
{
    // layoutSubviews() uses int(tier) as the shown card's row in this list, so this order has to
    // follow the values of Cards::Tier.
    return {Cards::Classic::blue, Cards::Gold::white, Cards::Platinum::dark, Cards::Black::dark,
            Cards::Private::light};
}

QList<Card> CreditCardCustomizationController::colours(Cards::Tier tier)
{
    switch (tier) {
    case Cards::Tier::Classic:
        return {Cards::Classic::blue, Cards::Classic::green, Cards::Classic::red};
    case Cards::Tier::Gold:
        return {Cards::Gold::white, Cards::Gold::rose, Cards::Gold::gold};
    case Cards::Tier::Platinum:
        return {Cards::Platinum::dark, Cards::Platinum::light, Cards::Platinum::gray};
    case Cards::Tier::Black:
        return {Cards::Black::dark, Cards::Black::black, Cards::Black::deepBlue};
    case Cards::Tier::Private:
        return {Cards::Private::light, Cards::Private::dark, Cards::Private::gold};
    }
    // Only for a tier outside the cases above: an empty choice list.
    return {};
}

QWidget* CreditCardCustomizationController::cardView() const
{
    return m_cardView;
}

void CreditCardCustomizationController::viewDidLoad()
{
    // The data sources must exist before reloadData() below asks them for rows.
    setupViews();
    // Decided once: a player choosing among the colours of the tier they
    // hold has nothing to earn.
    m_watchHidden = BankRules::isOfHeldTier(m_card);
    m_watch->setVisible(!m_watchHidden);
    m_or->setVisible(!m_watchHidden);
    m_top->reloadData();
    showCard(m_card);
    if (m_watchHidden)
        return;
    // No slot is made when the watch button is hidden, which is why watch() checks m_ads.
    m_ads = new RewardedAdSlot(AppConfig::shared().rewardedAdUnit(), this);
    // The button shows whatever count the game returns after crediting the reward to the tier on
    // show.
    connect(m_ads, &RewardedAdSlot::rewarded, this,
            [this](qint64 amount) { m_watch->setAdsAmount(game().earnReward(m_shown.tier(), amount)); });
    connect(m_ads, &RewardedAdSlot::closed, this, &CreditCardCustomizationController::adClosed);
    connect(m_ads, &RewardedAdSlot::failedToPresent, this, [this] {
        showNotReady();
        m_ads->load(); // another ad for the player's next try
    });
    m_ads->load();
}

void CreditCardCustomizationController::setupViews()
{
    m_top->setNumberOfRows([this] { return int(m_options.size()); });
    m_top->setLengthForRow([](int, int) { return optionLength; });
    // Cells are built anew on each reload, so the marked option is read from m_selectedOption at
    // that moment.
    m_top->setCellForRow([this](int row) {
        auto* cell = new OptionCell;
        cell->configure(title(m_options.at(row)), row == m_selectedOption);
        return cell;
    });
    connect(m_top, &TableView::rowSelected, this, &CreditCardCustomizationController::selectOption);

    m_bottom->setNumberOfRows([this] { return int(choices().size()); });
    m_bottom->setLengthForRow([](int, int) { return choiceLength; });
    m_bottom->setCellForRow([this](int row) {
        auto* cell = new ChoiceCell;
        const Card choice = choices().at(row);
        // In material mode a choice is marked when it is the tier on show, whatever the colour; in
        // colour mode only the exact card is marked.
        const bool selected = selectedOption() == CardAppearance::material ? choice.tier() == m_shown.tier()
                                                                           : choice == m_shown;
        cell->configure(choice, selected);
        return cell;
    });
    connect(m_bottom, &TableView::rowSelected, this, &CreditCardCustomizationController::selectChoice);

    connect(m_upgrade, &UpgradeBankAccountButton::clicked, this, &CreditCardCustomizationController::upgrade);
    connect(m_watch, &WatchAdsButton::clicked, this, &CreditCardCustomizationController::watch);
}

QList<Card> CreditCardCustomizationController::choices() const
{
    return selectedOption() == CardAppearance::material ? materials() : colours(m_shown.tier());
}

void CreditCardCustomizationController::selectOption(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    m_selectedOption = row;
    // Both lists reload: the top to move its mark, the bottom because choices() now returns the
    // other list.
    m_top->reloadData();
    m_bottom->reloadData();
    centre(m_top, row, optionLength, true);
    // This centres the choice list on the card on show within the new list.
    layoutSubviews();
}

void CreditCardCustomizationController::selectChoice(int row)
{
    const QList<Card> list = choices();
    if (row < 0 || row >= list.size())
        return;
    // Picking a material shows that tier in its first colour, so the colour list then starts on
    // that colour.
    showCard(list.at(row));
    centre(m_bottom, row, choiceLength, true);
}

void CreditCardCustomizationController::showCard(const Card& card)
{
    // Set first, since the reload at the end builds cells from it.
    m_shown = card;
    m_cardView->setType(CreditCard{card});
    m_upgrade->configure(card, false, BankRules::heldTier());
    m_watch->configureForCard(card);
    // The tier's own count, stored at its first read.
    m_watch->setAdsAmount(BankRules::adsToWatch(card.tier()));
    m_bottom->reloadData();
}

void CreditCardCustomizationController::upgrade()
{
    // Ignored once a card is taken or while another screen is on top, so repeated taps do nothing.
    if (m_taken || presentedScreen())
        return;
    const BankRules::Take take = game().takeCard(m_shown);
    // Only a shortfall opens the top-up screen; any other outcome counts as the card taken.
    if (take.outcome == BankRules::Take::Outcome::Short) {
        UITopUpController::presentOn(this, game(), true);
        return;
    }
    taken();
}

void CreditCardCustomizationController::watch()
{
    if (m_taken || !m_ads || presentedScreen())
        return;
    // Any other result ends here; when a shown ad closes, adClosed() follows through the slot's
    // closed signal.
    if (m_ads->show() != RewardedAdSlot::Show::NotReady)
        return;
    showNotReady();
    // A load that failed is tried again, so that a later tap can find an ad.
    m_ads->load();
}

void CreditCardCustomizationController::showNotReady()
{
    Alert::show(Strings::localized(QStringLiteral("rewardedAd_notReady")), std::nullopt);
}

void CreditCardCustomizationController::adClosed()
{
    // A close that arrives after the card was taken changes nothing.
    if (m_taken)
        return;
    // Any ad closed with none left takes the card on show, however the
    // count got there.
    if (game().adClosed(m_shown).outcome == BankRules::AdClosed::Outcome::Taken)
        taken();
    else
        m_ads->load();
}

void CreditCardCustomizationController::taken()
{
    // Set before the signal, so anything handled during or after it finds the card already taken.
    m_taken = true;
    Q_EMIT didChoseCreditCard();
}

void CreditCardCustomizationController::centre(TableView* list, int row, int length, bool animated)
{
    // The lists' insets (insetFor) let every item reach the middle.
    const int inset = insetFor(length);
    // E.g. a 375-point list with 64-point items: inset 155, so row 2 gives 155 + 128 + 32 − 187 =
    // 128, which puts that item's centre in the list's middle.
    list->setContentOffset(inset + row * length + length / 2 - list->width() / 2, animated);
}

int CreditCardCustomizationController::insetFor(int length)
{
    // E.g. a 375-point screen: options 375 − 240 = 135, choices 187 − 32 = 155; a negative result
    // becomes 0.
    const int screenWidth = mainScreenSize().width();
    // The option list lets its two items reach the middle; the choice list,
    // any of its items.
    return std::max(0,
                    length == optionLength ? screenWidth - 2 * optionLength : screenWidth / 2 - length / 2);
}

void CreditCardCustomizationController::layoutSubviews()
{
    BankScreen::layoutSubviews();
    const int w = width();
    // Views stack downwards from the money view; QRect::bottom() is the last row, hence the + 1
    // before each gap.
    m_title->setGeometry(titleInset, moneyBottom() + 24, w - 2 * titleInset, m_title->sizeHint().height());
    const int cardWidth = w - 2 * cardInset;
    m_cardView->setGeometry(cardInset, m_title->geometry().bottom() + 1 + 30, cardWidth,
                            qRound(cardWidth * UIBankCardView::aspect));
    m_top->setGeometry(0, m_cardView->geometry().bottom() + 1 + 16, w, optionsHeight);
    m_bottom->setGeometry(0, m_top->geometry().bottom() + 1 + 24, w, choiceLength);

    m_top->setContentInsets(insetFor(optionLength), insetFor(optionLength));
    m_bottom->setContentInsets(insetFor(choiceLength), insetFor(choiceLength));

    const int buttonWidth = w - 2 * buttonInset;
    // The phone keeps its home-indicator strip below the safe area; the
    // window has none, so the button keeps that much clear of the edge.
    m_upgrade->setGeometry(buttonInset, safeArea().bottom() + 1 - homeIndicator - buttonHeight, buttonWidth,
                           buttonHeight);
    // OR sits a gap above the upgrade button, centred on the button's width, and the watch button
    // a gap above OR; when hidden, they still keep their place.
    const QSize orSize = m_or->sizeHint();
    m_or->setGeometry(buttonInset + (buttonWidth - orSize.width()) / 2,
                      m_upgrade->y() - gap - orSize.height(), orSize.width(), orSize.height());
    m_watch->setGeometry(buttonInset, m_or->y() - gap - buttonHeight, buttonWidth, buttonHeight);

    // The choice on show, and the option chosen, in the middle.
    const QList<Card> list = choices();
    // In material mode the row is the tier's value (see materials()); in colour mode it is the
    // card's index, and −1, a card not in the list, leaves the choice list where it is.
    const int shownRow =
        selectedOption() == CardAppearance::material ? int(m_shown.tier()) : list.indexOf(m_shown);
    if (shownRow >= 0)
        centre(m_bottom, shownRow, choiceLength, false);
    centre(m_top, m_selectedOption, optionLength, false);
}
