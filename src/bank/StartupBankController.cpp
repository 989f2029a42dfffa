/*
 * Drives the card-choice screen. viewDidLoad builds and wires the children, starts a
 * rewarded-video load, fills the offer, and trims the colour list; after that, taps on the two
 * strips change the previewed card and rebuild the cells. Every change of the previewed card goes
 * through preview(), which repaints the card view and reruns refreshOffer(), so the take button,
 * the ads button and the ads count follow m_previewed. A take, whether by money or by a closed
 * video, ends in chosen(), which sets m_leaving; from then on every tap handler returns at once.
 * Ad callbacks hold a QPointer to the screen and act only while m_ads still has the state they
 * expect.
 */
#include "bank/StartupBankController.h"

#include "bank/BankChain.h"
#include "bank/ChoiceStrip.h"
#include "bank/ColorChoiceCell.h"
#include "bank/MaterialChoiceCell.h"
#include "bank/PageLinksRow.h"
#include "bank/RewardedVideos.h"
#include "bank/Shake.h"
#include "bank/SharedRewardedVideos.h"
#include "bank/UIBankCardView.h"
#include "bank/UIUpgradeButton.h"
#include "bank/WatchAdsButton.h"
#include "core/BankRules.h"
#include "core/Game.h"
#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Views.h"

#include <QPointer>

namespace {

// Colour choices for the plastic material, listed tier by tier, three per tier; positionChoices()
// filters this list so only the previewed tier and those above it remain.
const QList<Card> plasticCards = {Cards::Classic::blue,  Cards::Classic::green,  Cards::Classic::red,
                                  Cards::Gold::white,    Cards::Gold::rose,      Cards::Gold::gold,
                                  Cards::Platinum::dark, Cards::Platinum::light, Cards::Platinum::gray,
                                  Cards::Black::dark,    Cards::Black::black,    Cards::Black::deepBlue};
// The only colours the metal material offers; colourChoices() returns them while m_material is
// metal.
const QList<Card> metalCards = {Cards::Private::light, Cards::Private::dark, Cards::Private::gold};
// Position here is the index the material strip reports: choiceTapped maps 0 to plastic and any
// other index to metal, and updateMaterialCells compares by the same position.
const QList<CardMaterial> materials = {CardMaterial::plastic, CardMaterial::metal};
// Tab order of the option strip; optionTapped treats index 0 as colour and any other index as
// material.
const QList<CardAppearance> appearances = {CardAppearance::color, CardAppearance::material};

// Cell size of the tabs and of the material choices, while swatchItem sizes a colour cell; each
// also sets a strip's side inset so an end cell can sit in the middle.
constexpr QSize titleItem{100, 44};
constexpr QSize swatchItem{50, 50};

// Used both for a tap before a video has loaded and for a video that failed to show.
void showNotReady()
{
    Alert::show(Strings::localized(QStringLiteral("rewardedAd_notReady")), std::nullopt);
}

} // namespace

// Only builds the children; nothing is connected, loaded or laid out until viewDidLoad().
// m_plastic starts as the full list so positionChoices() can trim it.
StartupBankController::StartupBankController(Game& game, const Card& previewed, QWidget* parent)
    : Screen(parent), m_game(game), m_previewed(previewed), m_plastic(plasticCards), m_metal(metalCards),
      m_title(
          new Label(Strings::localized(QStringLiteral("yourCreditCard")), Fonts::bold(20), Qt::white, this)),
      m_back(new ImageButton(QStringLiteral("images_circularButton_back"), this)),
      m_card(new UIBankCardView(CreditCard{previewed}, this)), m_options(new ChoiceStrip(this)),
      m_choices(new ChoiceStrip(this)), m_rewarded(new WatchAdsButton(this)),
      m_or(new Label(Strings::localized(QStringLiteral("or")), Fonts::bold(18), Color::hex(0xADADAD), this)),
      m_upgrade(new UIUpgradeButton(this)), m_links(new PageLinksRow(this))
{
}

StartupBankController::~StartupBankController() = default;

void StartupBankController::setRewardedVideos(RewardedVideos* videos)
{
    m_videos = videos;
}

void StartupBankController::setPageAddresses(const QString& termsOfUse, const QString& privacyPolicy)
{
    m_links->setAddresses(termsOfUse, privacyPolicy);
}

QList<Card> StartupBankController::colourChoices() const
{
    // Metal gives the three fixed metal colours; plastic gives the list positionChoices() may have
    // trimmed.
    return m_material == CardMaterial::metal ? m_metal : m_plastic;
}

// Order matters: views and connections exist before the load and the offer touch m_rewarded and
// m_upgrade, and positionChoices() comes last so it rebuilds the cells with the trimmed list and
// any switch to metal.
void StartupBankController::viewDidLoad()
{
    setupViews();
    loadRewardedAd();
    refreshOffer();
    positionChoices();
}

void StartupBankController::setupViews()
{
    m_title->setObjectName(QStringLiteral("label_title"));
    m_back->setObjectName(QStringLiteral("button_back"));
    m_card->setObjectName(QStringLiteral("view_card"));
    m_options->setObjectName(QStringLiteral("collectionView_option"));
    m_choices->setObjectName(QStringLiteral("collectionView_choice"));
    m_rewarded->setObjectName(QStringLiteral("button_rewarded"));
    m_or->setObjectName(QStringLiteral("label_or"));
    m_upgrade->setObjectName(QStringLiteral("button_upgrade"));
    m_links->setObjectName(QStringLiteral("view_links"));

    m_title->setAlignment(Qt::AlignCenter);
    m_or->setAlignment(Qt::AlignCenter);
    ui::applySketchShadow(m_card, Qt::black, 0.2, 0, 0, 10, 20);
    m_options->setItemSize(titleItem);
    m_choices->setSpacing(8);

    // m_leaving blocks a second dismissal once the back button or chosen() has started one; it is
    // set here only when BankChain::dismissOnce returns true.
    connect(m_back, &ImageButton::clicked, this, [this] {
        if (!m_leaving && BankChain::dismissOnce(this))
            m_leaving = true;
    });
    connect(m_upgrade, &UIUpgradeButton::clicked, this, &StartupBankController::takeTapped);
    connect(m_rewarded, &WatchAdsButton::clicked, this, &StartupBankController::adsTapped);
    connect(m_options, &ChoiceStrip::itemTapped, this, &StartupBankController::optionTapped);
    connect(m_choices, &ChoiceStrip::itemTapped, this, &StartupBankController::choiceTapped);
    // Any change to the game requotes the previewed card, including the change that takeTapped()
    // emits itself.
    connect(&m_game, &Game::changed, this, &StartupBankController::refreshOffer);
    // First build of both strips uses the unfiltered plastic list; positionChoices() rebuilds them
    // later in viewDidLoad().
    reloadOptions();
    reloadChoices();
}

void StartupBankController::paintEvent(QPaintEvent*)
{
    // The screen draws only the shared background; the children paint over it.
    BankChain::paintBackground(this);
}

void StartupBankController::layoutSubviews()
{
    // The header is laid out top-down and the footer bottom-up. The links sit 12 px above the
    // bottom, and the upgrade button, the "or" label and the ads button each stack 12 px above the
    // one below.
    const int w = width();
    const QSize titleSize = m_title->sizeHint();
    m_title->setGeometry(24, 12, std::max(0, w - 48), titleSize.height());
    const int titleMiddle = m_title->geometry().center().y();
    m_back->setGeometry(24, titleMiddle - 22, 44, 44);

    // The card is at most 343 wide, with 16 px margins, and its height is the width over 1.715. A
    // 343-wide card is round(200.0) = 200 high; on a 320-wide screen the card is 288 wide and
    // round(167.9) = 168 high.
    const int cardWidth = std::min(343, std::max(0, w - 32));
    const int cardHeight = int(std::round(cardWidth / 1.715));
    // For a QRect, bottom() is top + height - 1, so bottom() + 1 is the first row below it; the
    // gaps of 60, 40 and 16 are added to that row.
    m_card->setGeometry((w - cardWidth) / 2, m_title->geometry().bottom() + 1 + 60, cardWidth, cardHeight);
    m_options->setGeometry(0, m_card->geometry().bottom() + 1 + 40, w, 44);
    m_choices->setGeometry(0, m_options->geometry().bottom() + 1 + 16, w, 56);
    // The inset puts an end cell's centre on the screen's centre: at width 375 the tab strip gets
    // 187 - 50 = 137.
    m_options->setSideInset(w / 2 - titleItem.width() / 2);
    // Uses whichever item size reloadChoices() last set, swatch or tab.
    m_choices->setSideInset(w / 2 - m_choices->itemSize().width() / 2);

    const QSize links = m_links->sizeHint();
    m_links->setGeometry((w - links.width()) / 2, height() - 12 - links.height(), links.width(),
                         links.height());
    // The button is 70 px tall with 40 px side margins; the ads button copies its x and width so
    // the two line up.
    m_upgrade->setGeometry(40, m_links->y() - 12 - 70, std::max(0, w - 80), 70);
    const QSize orSize = m_or->sizeHint();
    m_or->setGeometry((w - orSize.width()) / 2, m_upgrade->y() - 12 - orSize.height(), orSize.width(),
                      orSize.height());
    m_rewarded->setGeometry(m_upgrade->x(), m_or->y() - 12 - 63, m_upgrade->width(), 63);

    // Only the first layout scrolls the choices, to index 0 without animation; later layouts leave
    // the scroll as it is.
    if (m_initialScrolling) {
        m_initialScrolling = false;
        m_choices->scrollToCentre(0, false);
    }
}

void StartupBankController::positionChoices()
{
    // A Private preview switches the screen to metal for good: the tab strip is hidden, and
    // colourChoices() then returns the metal list.
    if (m_previewed.tier() == Cards::Tier::Private) {
        // Metal only: nothing to switch to.
        m_options->hide();
        m_material = CardMaterial::metal;
    } else {
        // Never offer a tier below the one on preview.
        QList<Card> offered;
        // Compares the tiers' enum values, so the filter needs those values to rise with the tier;
        // a Gold preview then drops the three Classic colours.
        for (const Card& card : std::as_const(m_plastic)) {
            if (int(card.tier()) >= int(m_previewed.tier()))
                offered << card;
        }
        m_plastic = offered;
    }
    // Rebuilt so the strips show the trimmed list and, for a Private card, the metal state.
    reloadOptions();
    reloadChoices();
}

void StartupBankController::reloadOptions()
{
    // Builds new cells on every call and hands the whole list to the strip through setCells().
    QList<QWidget*> cells;
    for (CardAppearance appearance : appearances) {
        auto* cell = new AppearanceOptionCell;
        cell->setObjectName(QStringLiteral("cell_appearance"));
        cell->configure(appearance);
        // Only the current tab is activated here; updateAppearanceCells() later sets every tab
        // explicitly.
        if (appearance == m_appearance) {
            cell->setActive(true);
            cell->updateActive();
        }
        cells << cell;
    }
    m_options->setCells(cells);
}

void StartupBankController::reloadChoices()
{
    QList<QWidget*> cells;
    // The material tab shows one wide cell per material, with the active one marked; the colour
    // tab shows one swatch per card of colourChoices().
    if (m_appearance == CardAppearance::material) {
        // The item size switches together with the cell kind, so the strip lays out what it now
        // holds.
        m_choices->setItemSize(titleItem);
        for (CardMaterial material : materials) {
            auto* cell = new MaterialChoiceCell;
            cell->setObjectName(QStringLiteral("cell_material"));
            cell->configure(material);
            if (material == m_material) {
                cell->setActive(true);
                cell->updateActive();
            }
            cells << cell;
        }
    } else {
        m_choices->setItemSize(swatchItem);
        for (const Card& card : colourChoices()) {
            auto* cell = new ColorChoiceCell;
            cell->setObjectName(QStringLiteral("cell_color"));
            cell->configure(card);
            // A swatch is marked by tier and colours, not by identity, so any swatch equal to
            // m_previewed counts.
            cell->setHasBeenSelected(isPreviewedCard(card));
            cell->updateSelection();
            cells << cell;
        }
    }
    m_choices->setCells(cells);
}

void StartupBankController::updateAppearanceCells()
{
    for (int i = 0; i < int(appearances.size()); ++i) {
        // Cells the strip does not return as this type are skipped.
        if (auto* cell = m_options->cell<AppearanceOptionCell>(i)) {
            cell->setActive(appearances[i] == m_appearance);
            cell->updateActive();
        }
    }
}

void StartupBankController::updateMaterialCells()
{
    for (int i = 0; i < int(materials.size()); ++i) {
        if (auto* cell = m_choices->cell<MaterialChoiceCell>(i)) {
            cell->setActive(materials[i] == m_material);
            cell->updateActive();
        }
    }
}

bool StartupBankController::isPreviewedCard(const Card& card) const
{
    // Two cards count as the same when their tier and colours match; no other field is compared.
    return card.tier() == m_previewed.tier() && card.colors() == m_previewed.colors();
}

void StartupBankController::optionTapped(int index)
{
    if (m_leaving)
        return;
    m_options->scrollToCentre(index, true);
    // Any index other than 0 means the material tab. The choices switch to the wider items and
    // scroll to the current material: 1 for metal, 0 for plastic.
    if (index != 0) {
        m_appearance = CardAppearance::material;
        updateAppearanceCells();
        reloadChoices();
        m_choices->setSideInset(width() / 2 - titleItem.width() / 2);
        m_choices->scrollToCentre(m_material == CardMaterial::metal ? 1 : 0, false);
        return;
    }
    m_appearance = CardAppearance::color;
    updateAppearanceCells();
    // Here the inset is set before the rebuild, while the material branch sets it after; in both
    // branches the inset and the cells are in place before the scroll.
    m_choices->setSideInset(width() / 2 - swatchItem.width() / 2);
    reloadChoices();
    // Scrolls to the previewed card's swatch; if no swatch matches, the strip is not scrolled.
    const QList<Card> choices = colourChoices();
    for (int i = 0; i < int(choices.size()); ++i) {
        if (isPreviewedCard(choices[i])) {
            m_choices->scrollToCentre(i, false);
            break;
        }
    }
}

void StartupBankController::choiceTapped(int index)
{
    if (m_leaving)
        return;
    if (m_appearance == CardAppearance::color) {
        const QList<Card> choices = colourChoices();
        // An out-of-range index is ignored before anything changes, including the scroll below.
        if (index < 0 || index >= int(choices.size()))
            return;
        preview(choices[index]);
        reloadChoices();
    } else {
        // Picking a material previews its first colour, so a switch to metal shows the first metal
        // card at once and requotes the offer.
        m_material = index == 0 ? CardMaterial::plastic : CardMaterial::metal;
        updateMaterialCells();
        const QList<Card> choices = colourChoices();
        if (!choices.isEmpty())
            preview(choices.first());
        reloadChoices();
    }
    // Runs after the rebuild, so it targets the new cells at the tapped position.
    m_choices->scrollToCentre(index, true);
}

void StartupBankController::preview(const Card& card)
{
    m_previewed = card;
    m_card->setType(CreditCard{card});
    // A card of another tier has videos of its own to count.
    refreshOffer();
}

void StartupBankController::refreshOffer()
{
    // One quote feeds both the upgrade button and the check below, so the price shown and the
    // hidden ads agree.
    const BankRules::Take quote = BankRules::quote(m_previewed);
    m_upgrade->configure(m_previewed, quote, false);
    // Read again from BankRules on every refresh, so the count follows the tier of the card now
    // previewed.
    m_adsAmount = BankRules::adsToWatch(m_previewed.tier());
    m_rewarded->configureForCard(m_previewed);
    m_rewarded->setAdsAmount(m_adsAmount);
    // The held tier is a free change: nothing to earn with videos.
    const bool free = quote.outcome == BankRules::Take::Outcome::Updated;
    m_rewarded->setVisible(!free);
    m_or->setVisible(!free);
}

void StartupBankController::takeTapped()
{
    if (m_leaving)
        return;
    // Only a Short outcome keeps the screen open: the button shakes and nothing else changes. Any
    // other outcome is logged and ends in chosen().
    const BankRules::Take take = BankRules::takeOnPlans(m_previewed);
    if (take.outcome == BankRules::Take::Outcome::Short) {
        Shake::shake(m_upgrade);
        return;
    }
    qCInfo(lcApp).noquote() << "card taken:" << m_previewed.id();
    // A step of the bank the game object does not run itself: everything
    // showing the money or the card hears of it all the same.
    Q_EMIT m_game.changed();
    chosen();
}

void StartupBankController::loadRewardedAd()
{
    // Nothing handed in: the game's own client, as the card customisation has.
    if (!m_videos)
        m_videos = new SharedRewardedVideos(this);
    // With Loading set before the request, adsTapped() starts no second load, and a completion
    // that arrives after the state has moved on is ignored.
    m_ads = Ads::Loading;
    // The callback may outlive the screen; the QPointer is then null and the callback returns.
    QPointer<StartupBankController> self(this);
    // The ad unit is chosen by the word for the previewed tier at the time the load starts.
    const QString unit = AppConfig::shared().rewardedAdUnit(BankRules::tierWord(m_previewed.tier()));
    m_videos->load(unit, [self](const QString& error) {
        if (!self || self->m_ads != Ads::Loading)
            return;
        if (!error.isEmpty())
            qCInfo(lcApp).noquote() << "rewarded video not loaded:" << error;
        // An empty error means the video loaded; any error leaves the state at None, and the next
        // tap turns that into a new load.
        self->m_ads = error.isEmpty() ? Ads::Ready : Ads::None;
    });
}

void StartupBankController::adsTapped()
{
    // A tap during playback does nothing; a tap while a video loads shows the alert but starts no
    // new load.
    if (m_leaving || m_ads == Ads::Showing)
        return;
    if (m_ads != Ads::Ready || !m_videos) {
        showNotReady();
        // After a failed load the next tap tries again; one loading is enough.
        if (m_ads == Ads::None)
            loadRewardedAd();
        return;
    }
    m_ads = Ads::Showing;
    QPointer<StartupBankController> self(this);
    // The card is copied now, so the reward and the close apply to the card previewed when the
    // video started, even if m_previewed changes later.
    const Card card = m_previewed;
    RewardedVideos::Shown shown;
    // The reward has no state check: it is credited whenever it arrives while the screen exists,
    // and the offer is then refreshed.
    shown.reward = [self, card](qint64 amount) {
        if (!self)
            return;
        self->m_adsAmount = self->m_game.earnReward(card.tier(), amount);
        self->refreshOffer();
    };
    // Closed and failed both act only in the Showing state and each resets it to None first, so
    // whichever arrives first acts and the other returns.
    shown.closed = [self, card] {
        if (!self || self->m_ads != Ads::Showing)
            return;
        self->m_ads = Ads::None;
        self->adClosed(card);
    };
    shown.failed = [self](const QString& error) {
        if (!self || self->m_ads != Ads::Showing)
            return;
        qCInfo(lcApp).noquote() << "rewarded video not shown:" << error;
        self->m_ads = Ads::None;
        showNotReady();
        self->loadRewardedAd();
    };
    // m_ads is already Showing when show() is called, so callbacks run from within show() still
    // pass their checks.
    m_videos->show(this, std::move(shown));
}

void StartupBankController::adClosed(const Card& card)
{
    if (m_leaving)
        return;
    // The game decides whether the closed video completed the card. If so, the screen closes as
    // after a paid take; otherwise a new video loads for the next tap.
    if (m_game.adClosed(card) == BankRules::AdClosed::Taken) {
        chosen();
        return;
    }
    loadRewardedAd();
}

void StartupBankController::chosen()
{
    // Set before anything else, so any tap or ad callback that arrives during the signal's
    // handlers or the dismissal does nothing.
    m_leaving = true;
    Q_EMIT didChoseCreditCard();
    // A presenter that closed the whole chain has taken this screen with it.
    BankChain::dismissOnce(this);
}
