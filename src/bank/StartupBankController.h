#pragma once

#include "bank/AppearanceOptionCell.h"
#include "bank/CardMaterial.h"
#include "core/Card.h"
#include "platform/ui/Screen.h"

#include <QList>

class ChoiceStrip;
class Game;
class ImageButton;
class Label;
class PageLinksRow;
class RewardedVideos;
class UIBankCardView;
class UIUpgradeButton;
class WatchAdsButton;

/// The card choice: the player picks the colour or material of a card on
/// preview and takes it, for money (free within the held tier) or for
/// rewarded videos. Everything on it works on the previewed card, which the
/// presenter hands in and every choice replaces.
///
/// The colours offered are the previewed tier and those above it, never a
/// lower one; a Private card is metal and has no tabs. What the take button
/// shows and what taking does is one bank rule (BankRules::quote): a
/// price shown is a price charged, and a card of the held tier is offered
/// only as a free change, without the videos.
///
/// When a card is taken it reports `didChoseCreditCard()` and closes; its
/// presenter may close everything at once, and the screen then closes
/// nothing more. Ads answer only while the screen lives, and a tap while a
/// video loads or plays starts nothing more.
///
/// Children, by object name: "label_title", "button_back", "view_card",
/// "collectionView_option", "collectionView_choice", "button_rewarded",
/// "label_or", "button_upgrade", the links row "view_links".
class StartupBankController : public Screen {
    Q_OBJECT
public:
    StartupBankController(Game& game, const Card& previewed, QWidget* parent = nullptr);
    ~StartupBankController() override;

    /// Where the videos come from (not owned); without one, the game's
    /// shared rewarded-ad client, as on the card customisation. Set before
    /// the screen loads.
    void setRewardedVideos(RewardedVideos* videos);
    /// The footer's page addresses, in place of the settings.
    void setPageAddresses(const QString& termsOfUse, const QString& privacyPolicy);

    Card previewedCard() const { return m_previewed; }
    CardAppearance currentAppearance() const { return m_appearance; }
    CardMaterial currentMaterial() const { return m_material; }
    /// The cards the colour tab offers now.
    QList<Card> colourChoices() const;
    /// The videos still to watch for the previewed card, as its button shows.
    qint64 adsAmount() const { return m_adsAmount; }

Q_SIGNALS:
    /// A card was stored as the player's.
    void didChoseCreditCard();

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Ads { None, Loading, Ready, Showing };

    void setupViews();
    void reloadOptions();
    void reloadChoices();
    void updateAppearanceCells();
    void updateMaterialCells();
    void optionTapped(int index);
    void choiceTapped(int index);
    void preview(const Card& card);
    void refreshOffer();
    bool isPreviewedCard(const Card& card) const;
    /// The first layout: the lower tiers go, and the choices scroll to the
    /// previewed tier.
    void positionChoices();

    void takeTapped();
    void adsTapped();
    void loadRewardedAd();
    void adClosed(const Card& card);
    void chosen();

    Game& m_game;
    Card m_previewed;
    RewardedVideos* m_videos = nullptr;
    Ads m_ads = Ads::None;
    qint64 m_adsAmount = 0;
    bool m_initialScrolling = true;
    bool m_leaving = false;
    CardAppearance m_appearance = CardAppearance::color;
    CardMaterial m_material = CardMaterial::plastic;
    QList<Card> m_plastic;
    QList<Card> m_metal;

    Label* m_title;
    ImageButton* m_back;
    UIBankCardView* m_card;
    ChoiceStrip* m_options;
    ChoiceStrip* m_choices;
    WatchAdsButton* m_rewarded;
    Label* m_or;
    UIUpgradeButton* m_upgrade;
    PageLinksRow* m_links;
};
