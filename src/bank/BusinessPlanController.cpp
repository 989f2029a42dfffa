/*
 * Shows each business plan as a full-width page, one BusinessPlanCell per plan, all moved by the
 * single offset `m_offset` that `placePages` applies to every cell. A pan drags the offset; on
 * release `settle` animates it to a page start, and only then updates the page indicator. A cell's
 * button opens BankCardDetailsController through CardAnimation. A choice there, or its close
 * request, dismisses this screen through BankChain::dismissOnce, and `m_leaving` then blocks
 * drags, taps and further closes.
 */
#include "bank/BusinessPlanController.h"

#include "bank/BankCardDetailsController.h"
#include "bank/BankChain.h"
#include "bank/BusinessPlanCell.h"
#include "bank/CardAnimation.h"
#include "bank/UIBankCardView.h"
#include "core/BankRules.h"
#include "core/Game.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Views.h"
#include "widgets/CarouselView.h"
#include "widgets/PageControl.h"

#include <QPointer>

#include <cmath>

namespace {
/// A drag this far along a page turns it, however little is left to go.
constexpr qreal turnFraction = 0.15;
} // namespace

BusinessPlanController::BusinessPlanController(Game& game, QWidget* parent)
    : Screen(parent), m_game(game), m_title(new Label(Strings::localized(QStringLiteral("businessPlans")),
                                                      Fonts::bold(17), Qt::white, this)),
      m_pages(new QWidget(this)),
      m_close(new ImageButton(QStringLiteral("images_circularButton_back"), this)),
      m_dots(new PageControl(this))
{
    m_title->setObjectName(QStringLiteral("label_title"));
    m_pages->setObjectName(QStringLiteral("collectionView"));
    m_close->setObjectName(QStringLiteral("button_close"));
    m_dots->setObjectName(QStringLiteral("pageControl"));
    m_title->setAlignment(Qt::AlignCenter);
    m_dots->setCurrentPageIndicatorColor(Color::hex(0x3472FF));
    m_dots->setPageIndicatorColor(Color::hex(0x4A4A4A));
}

int BusinessPlanController::currentPage() const
{
    // Lags behind `m_offset` while the pages move or settle.
    return m_dots->currentPage();
}

QWidget* BusinessPlanController::cardView() const
{
    // `value` yields null for an index out of range, such as when there are no cells.
    BusinessPlanCell* cell = m_cells.value(m_opened);
    return cell ? cell->cardView() : nullptr;
}

namespace {

/// Where each page starts.
QList<int> pageStarts(int count, int width)
{
    // Example: 3 pages, 400 wide, give 0, 400, 800.
    QList<int> starts;
    for (int page = 0; page < count; ++page)
        starts.append(page * width);
    return starts;
}

} // namespace

void BusinessPlanController::viewDidLoad()
{
    // The cells exist before the pan handler is attached to their container.
    reloadCards();
    setupViews();
}

void BusinessPlanController::setupViews()
{
    // Once a close has started, further taps emit nothing.
    connect(m_close, &ImageButton::clicked, this, [this] {
        if (m_leaving)
            return;
        Q_EMIT didChoseCreditCard();
        closeChain();
    });
    Gestures::onPan(m_pages, [this](Gestures::State state, QPointF translation) {
        dragged(int(state), translation.x());
    });
}

void BusinessPlanController::reloadCards()
{
    // The old cells are hidden at once and deleted later. The index is captured by value, so each
    // cell opens its own plan.
    m_plans = BankRules::businessPlans();
    for (BusinessPlanCell* cell : std::as_const(m_cells)) {
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    for (int i = 0; i < int(m_plans.size()); ++i) {
        auto* cell = new BusinessPlanCell(m_pages);
        cell->setObjectName(QStringLiteral("cell_card"));
        cell->configure(m_plans[i]);
        connect(cell, &BusinessPlanCell::didTapPlan, this, [this, i] { openPlan(i); });
        cell->show();
        m_cells << cell;
    }
    m_dots->setNumberOfPages(int(m_plans.size()));
    // The offset is not reset here; the next layout or drag places the new cells.
    m_opened = 0;
    placePages();
}

void BusinessPlanController::paintEvent(QPaintEvent*)
{
    BankChain::paintBackground(this);
}

void BusinessPlanController::layoutSubviews()
{
    const int w = width();
    const QSize title = m_title->sizeHint();
    m_title->setGeometry(76, 12, std::max(0, w - 152), title.height());
    m_pages->setGeometry(rect());
    // The 44×44 close button is centred vertically on the title line.
    m_close->setGeometry(24, 12 + title.height() / 2 - 22, 44, 44);
    const QSize dots = m_dots->sizeHint();
    m_dots->setGeometry((w - dots.width()) / 2, height() - 36 - dots.height(), dots.width(), dots.height());
    // A new width keeps the page, not the pixels.
    m_offset = qreal(CarouselView::pageAt(int(std::round(m_offset)), m_pages->width(), int(m_cells.size())) *
                     m_pages->width());
    placePages();
}

void BusinessPlanController::placePages()
{
    // Cell i sits at i·w − offset: with w 400 and offset 400, cell 0 is at −400 and cell 1 fills
    // the view.
    const int w = m_pages->width();
    for (int i = 0; i < int(m_cells.size()); ++i)
        m_cells[i]->setGeometry(int(std::round(i * w - m_offset)), 0, w, m_pages->height());
}

void BusinessPlanController::dragged(int state, qreal translation)
{
    // Drags are ignored once the screen is leaving.
    if (m_leaving)
        return;
    const int width = m_pages->width();
    const int count = int(m_cells.size());
    switch (Gestures::State(state)) {
    case Gestures::State::Began:
        // A new drag stops any settle in progress and continues from where the pages are now. A
        // leftward pan, which has a negative translation, raises the offset.
        Animator::shared().cancelAll(this);
        m_dragStart = m_offset;
        [[fallthrough]];
    case Gestures::State::Changed:
        m_offset = m_dragStart - translation;
        placePages();
        break;
    case Gestures::State::Ended: {
        const int from = CarouselView::pageAt(int(std::round(m_dragStart)), width, count);
        int to = CarouselView::pageAt(int(std::round(m_offset)), width, count);
        // A short flick still turns the page. With width 400, a release on the starting page after
        // a drag of −70 (more than 60) moves to the next page, clamped to the valid pages.
        if (to == from && width > 0 && std::abs(translation) > width * turnFraction)
            to = std::clamp(from + (translation < 0 ? 1 : -1), 0, std::max(0, count - 1));
        // With no pages the pages stay where they were let go.
        const std::optional<int> rest = CarouselView::nearestStart(pageStarts(count, width), to * width);
        // Snaps to the start nearest the chosen page; with no pages, `nearestStart` gives nothing
        // and the pages stay at the current offset.
        settle(rest.value_or(int(std::round(m_offset))));
        break;
    }
    }
}

void BusinessPlanController::settle(int target)
{
    // The indicator follows once the pages come to rest.
    ui::animateValue(
        this, QStringLiteral("pages"), m_offset, target, snapSeconds,
        [this](qreal value) {
            m_offset = value;
            placePages();
        },
        [this](bool finished) {
            // An animation cut short by a new drag leaves the indicator as it was.
            if (finished)
                m_dots->setCurrentPage(
                    CarouselView::pageAt(int(std::round(m_offset)), m_pages->width(), int(m_cells.size())));
        },
        Curve::EaseOut);
}

void BusinessPlanController::openPlan(int index)
{
    // `m_details` empties itself when the details are destroyed, so only one details screen can be
    // open at a time.
    if (m_leaving || m_details || index < 0 || index >= int(m_plans.size()))
        return;
    // Set before presenting, so that `cardView()` returns this plan's card for the transition.
    m_opened = index;
    const Card plan = m_plans[index];
    m_game.planTapped(plan);
    auto* details = new BankCardDetailsController(m_game);
    details->setServices(m_services);
    connect(details, &BankCardDetailsController::didChoseCreditCard, this,
            &BusinessPlanController::planChosen);
    connect(details, &BankCardDetailsController::closeChainRequested, this,
            &BusinessPlanController::closeChain);
    // Filled after the connections are made, so none of its reports are missed.
    details->setCard(plan);
    m_details = details;
    // The plan's card flies into the details' card.
    CardAnimation::present(this, details);
}

void BusinessPlanController::planChosen()
{
    // Rebuilt before closing, since the plan list can depend on the card now held.
    reloadCards();
    Q_EMIT didChoseCreditCard();
    closeChain();
}

void BusinessPlanController::closeChain()
{
    // `m_leaving` is set only if a dismissal really started; a refused close can be tried again.
    if (!m_leaving && BankChain::dismissOnce(this))
        m_leaving = true;
}
