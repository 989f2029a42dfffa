#include "bank/UITopUpController.h"

#include "bank/BankAccountsController.h"
#include "bank/NotEnoughCreditCardCell.h"
#include "core/Game.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "widgets/UINavBar.h"

#include <QKeyEvent>

namespace {
constexpr int rowHeight = 112;
constexpr int rowMargin = 10; // on each side of the row
constexpr int bottomInset = 70;
} // namespace

UITopUpController::UITopUpController(Game& game, bool insufficientFunds, QWidget* parent)
    : Screen(parent), isInsufficientFunds(insufficientFunds), m_game(game),
      m_background(
          new ImageView(QStringLiteral("images_topUp_background"), Images::ContentMode::AspectFill, this)),
      m_navBar(new UINavBar(this)), m_rows(new TableView(this))
{
    setObjectName(QStringLiteral("topUp"));
    m_background->setObjectName(QStringLiteral("imageView_background"));
    m_navBar->setObjectName(QStringLiteral("view_navBar"));
    m_rows->setObjectName(QStringLiteral("collectionView"));
    // Esc closes the screen; it takes the keyboard whenever it appears.
    setFocusPolicy(Qt::StrongFocus);
}

UITopUpController* UITopUpController::pushOn(Screen* from, Game& game, bool insufficientFunds)
{
    NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav)
        return nullptr;
    auto* topUp = new UITopUpController(game, insufficientFunds);
    nav->push(topUp, true);
    return topUp;
}

UITopUpController* UITopUpController::presentOn(Screen* from, Game& game, bool insufficientFunds)
{
    if (!from)
        return nullptr;
    auto* topUp = new UITopUpController(game, insufficientFunds);
    from->present(topUp, true);
    return topUp;
}

int UITopUpController::navBarHeight(int nativeScreenHeight)
{
    switch (nativeScreenHeight) {
    case 1792:
    case 2436:
    case 2688:
        return 92;
    default:
        return 76;
    }
}

void UITopUpController::viewDidLoad()
{
    setupLayout();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    m_game.topUpOpened(isInsufficientFunds);
}

void UITopUpController::setupLayout()
{
    connect(m_navBar, &UINavBar::backTapped, this, &UITopUpController::goBack);
    m_navBar->setMoney(m_game.money());

    m_rows->setNumberOfRows([this] { return isInsufficientFunds ? 1 : 0; });
    m_rows->setCellForRow([this](int) { return makeRow(); });
    m_rows->setLengthForRow([](int, int) { return rowHeight; });
    m_rows->setContentInsets(0, bottomInset);
    connect(m_rows, &TableView::rowSelected, this, [this](int row) {
        if (row != 0 || !isInsufficientFunds)
            return;
        Q_EMIT creditCardRowSelected();
        openBankAccounts();
    });
    m_rows->reloadData();

    connect(&m_game, &Game::changed, this, &UITopUpController::showStoredCardAndMoney);
}

QWidget* UITopUpController::makeRow()
{
    auto* row = new NotEnoughCreditCardCell;
    row->configure(storedCard());
    return row;
}

std::optional<Card> UITopUpController::storedCard() const
{
    return m_game.hasChosenCard() ? std::optional<Card>(m_game.chosenCard()) : std::nullopt;
}

void UITopUpController::openBankAccounts()
{
    if (presentedScreen())
        return;
    auto* accounts = new BankAccountsController(m_game);
    accounts->modalPresentationStyle = PresentationStyle::FullScreen;
    m_bankAccounts = accounts;
    connect(accounts, &BankAccountsController::didChoseCreditCard, this, &UITopUpController::closeBank);
    present(accounts, true);
}

void UITopUpController::closeBank()
{
    showStoredCardAndMoney();
    // The bank's screens close together, at once, by the one this screen
    // opened: however many it has over it, and only once, so that a second
    // report never takes this screen itself away.
    Screen* accounts = m_bankAccounts;
    m_bankAccounts = nullptr;
    if (accounts && presentedScreen() == accounts)
        dismiss(false);
}

void UITopUpController::showStoredCardAndMoney()
{
    // The one row is filled again in place: it is the same row whatever the
    // card, and the list need not build it anew.
    if (auto* row = qobject_cast<NotEnoughCreditCardCell*>(m_rows->cellForRowAt(0)))
        row->configure(storedCard());
    m_navBar->setMoney(m_game.money());
}

void UITopUpController::viewDidAppear(bool)
{
    // Also after a screen this one presented has gone: the card may have
    // been chosen there.
    showStoredCardAndMoney();
    setFocus(Qt::OtherFocusReason);
}

void UITopUpController::layoutSubviews()
{
    m_background->setGeometry(rect());
    const int nativeHeight = qRound(mainScreenSize().height() * devicePixelRatioF());
    const int barHeight = navBarHeight(nativeHeight);
    m_navBar->setGeometry(0, safeArea().top(), width(), barHeight);
    const int top = m_navBar->geometry().bottom() + 1;
    m_rows->setGeometry(0, top, width(), height() - top);
    m_rows->setRowThickness(mainScreenSize().width() - 2 * rowMargin);
}

void UITopUpController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        goBack();
        return;
    }
    Screen::keyPressEvent(event);
}

void UITopUpController::goBack()
{
    // Whatever this screen presents stays in charge until it is gone; and
    // once on its way out, a second press must not take the presenter too.
    if (m_goingBack || presentedScreen())
        return;
    NavigationController* nav = navigationController();
    if (nav && nav->top() == this && nav->screens().size() > 1) {
        m_goingBack = true;
        nav->pop(true);
        return;
    }
    m_goingBack = true;
    dismiss(true);
}
