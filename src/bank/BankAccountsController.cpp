/*
 * The bank's accounts as a snapping carousel of previews, with a page control that follows the
 * carousel's page. viewDidLoad hands the carousel closures that read m_cards when called, then
 * loadCards replaces the list, reloads and returns to the first account. openAccount records the
 * index and presents that account's details; when a card is taken there the list is reloaded and
 * the signal passed on. cardView returns the opened preview's card for the card transition.
 */
#include "bank/BankAccountsController.h"

#include "bank/BankAccountDetailsController.h"
#include "bank/BankAccountPreviewCell.h"
#include "bank/CardAnimation.h"
#include "core/BankRules.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "widgets/CarouselView.h"
#include "widgets/PageControl.h"

namespace {
constexpr int textInset = 36;
constexpr int pageControlBottom = 30;
} // namespace

// The list given here by accounts(std::nullopt) is replaced by loadCards once the view loads.
BankAccountsController::BankAccountsController(Game& game, QWidget* parent)
    : BankScreen(game, parent), m_cards(BankRules::accounts(std::nullopt)),
      m_title(new Label(Strings::localized(QStringLiteral("accounts_title")), Fonts::extraBold(24), Qt::white,
                        this)),
      m_subtitle(new Label(Strings::localized(QStringLiteral("account_subtitle")), Fonts::bold(16),
                           Color::hex(0xD1D1D1), this)),
      m_carousel(new CarouselView(this)), m_pageControl(new PageControl(this))
{
    setObjectName(QStringLiteral("bankAccounts"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_subtitle->setObjectName(QStringLiteral("label_subtitle"));
    m_subtitle->setNumberOfLines(0);
    m_carousel->setObjectName(QStringLiteral("collectionView"));
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
}

void BankAccountsController::viewDidLoad()
{
    setupViews();
    loadCards();
}

void BankAccountsController::setupViews()
{
    m_pageControl->setCurrentPageIndicatorColor(Color::hex(0x3472FF));
    m_pageControl->setPageIndicatorColor(Color::hex(0x4A4A4A));
    m_carousel->setContentInsets(leadingInset, 0);
    // The closures read m_cards on each call, so after m_cards is replaced, reloadData shows the
    // new list.
    m_carousel->setNumberOfRows([this] { return int(m_cards.size()); });
    m_carousel->setCellForRow([this](int row) {
        auto* cell = new BankAccountPreviewCell;
        cell->configure(m_cards.at(row));
        return cell;
    });
    connect(m_carousel, &TableView::rowSelected, this, &BankAccountsController::openAccount);
    // The dots follow the page the carousel rests on.
    connect(m_carousel, &CarouselView::currentPageChanged, m_pageControl, &PageControl::setCurrentPage);
}

void BankAccountsController::loadCards()
{
    m_cards = BankRules::accounts();
    // Reset with the reload, as the old index may be past the end of the new list.
    m_opened = 0;
    m_pageControl->setNumberOfPages(int(m_cards.size()));
    m_carousel->reloadData();
    // Back to the first account without animation; the dots then read the carousel's page, not an
    // assumed zero.
    m_carousel->setContentOffset(0, false);
    m_pageControl->setCurrentPage(m_carousel->currentPage());
    // The page count changes the dots' size hint, so the layout is redone at once.
    layoutSubviews();
}

void BankAccountsController::openAccount(int index)
{
    // Ignores an index outside the list, and any tap while a screen is already presented from
    // here.
    if (index < 0 || index >= m_cards.size() || presentedScreen())
        return;
    m_opened = index;
    auto* details = new BankAccountDetailsController(game(), m_cards.at(index));
    // Reloads before emitting, so the opener sees the current accounts when it hears.
    connect(details, &BankAccountDetailsController::didChoseCreditCard, this, [this] {
        loadCards();
        Q_EMIT didChoseCreditCard();
    });
    // Laid out at the window's size before the card sets off (present()
    // does it), so that the card knows where to land.
    CardAnimation::present(this, details);
}

QWidget* BankAccountsController::cardView() const
{
    // The cell may not be built; then the cast gives nullptr and so does this method.
    auto* cell = qobject_cast<BankAccountPreviewCell*>(m_carousel->cellForRowAt(m_opened));
    return cell ? cell->cardView() : nullptr;
}

void BankAccountsController::layoutSubviews()
{
    BankScreen::layoutSubviews();
    const int textWidth = width() - 2 * textInset;
    m_title->setGeometry(textInset, moneyBottom() + 50, textWidth, m_title->sizeHint().height());
    m_subtitle->setGeometry(textInset, m_title->geometry().bottom() + 1 + 16, textWidth,
                            m_subtitle->heightFor(textWidth));
    m_carousel->setGeometry(0, m_subtitle->geometry().bottom() + 1 + 60, width(), carouselHeight);
    // The last account can come to rest where the first starts, 20 in.
    const int item = mainScreenSize().width() - itemShortfall;
    // With a 390-wide main screen the item is 270; on a 390-wide carousel the trailing inset is
    // 390 - 20 - 270 = 100, so the last item can rest 20 in.
    m_carousel->setContentInsets(leadingInset, std::max(0, width() - leadingInset - item));
    m_carousel->setItemLength(item);
    const QSize dots = m_pageControl->sizeHint();
    // The dots are centred across and sit 30 above the safe area's foot.
    m_pageControl->setGeometry((width() - dots.width()) / 2,
                               safeArea().bottom() + 1 - pageControlBottom - dots.height(), dots.width(),
                               dots.height());
}
