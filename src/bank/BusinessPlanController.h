#pragma once

#include "bank/BankChain.h"
#include "bank/CardAnimationAnimatable.h"
#include "core/Card.h"
#include "platform/ui/Screen.h"

#include <QList>
#include <QPointer>

class BankCardDetailsController;
class BusinessPlanCell;
class Game;
class ImageButton;
class Label;
class PageControl;
class RewardedVideos;

/// The bank's card tiers as business plans, one full page each, paged
/// sideways: the five default plans, or the held card followed by the
/// tiers above it. A plan's "Learn more" logs "Tapped Plan" and opens its
/// card details, which open the card choice.
///
/// The three screens close together, back to the screen that opened this
/// one, once: a card chosen further on, or the details' money badge. The
/// close button closes this screen. Both report `didChoseCreditCard()`.
///
/// Children, by object name: "label_title", "collectionView" (the pages,
/// each a BusinessPlanCell "cell_card"), "button_close", "pageControl".
class BusinessPlanController : public Screen, public CardAnimationAnimatable {
    Q_OBJECT
public:
    explicit BusinessPlanController(Game& game, QWidget* parent = nullptr);

    /// Handed on to the card choice (not owned).
    void setRewardedVideos(RewardedVideos* videos) { m_services.videos = videos; }
    void setPageAddresses(const QString& termsOfUse, const QString& privacyPolicy)
    {
        m_services.setAddresses(termsOfUse, privacyPolicy);
    }

    QList<Card> plans() const { return m_plans; }
    /// How far the pages are scrolled.
    qreal pageOffset() const { return m_offset; }
    /// The page the indicator shows (it follows once the pages come to rest).
    int currentPage() const;
    /// The plan opened last (0 until one is).
    int openedPlan() const { return m_opened; }
    /// The card details opened from a plan, while they are open.
    BankCardDetailsController* cardDetails() const { return m_details; }
    /// The opened plan's card, which the card transition carries to the
    /// details and back.
    QWidget* cardView() const override;

    static constexpr double snapSeconds = 0.3;

Q_SIGNALS:
    void didChoseCreditCard();

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupViews();
    void reloadCards();
    void placePages();
    void dragged(int state, qreal translation);
    void settle(int target);
    void openPlan(int index);
    void planChosen();
    void closeChain();

    Game& m_game;
    QList<Card> m_plans;
    BankChain::Services m_services;
    bool m_leaving = false;
    int m_opened = 0;
    qreal m_offset = 0;
    qreal m_dragStart = 0;
    QPointer<BankCardDetailsController> m_details;

    Label* m_title;
    QWidget* m_pages;
    QList<BusinessPlanCell*> m_cells;
    ImageButton* m_close;
    PageControl* m_dots;
};
