#include "UITopUpController.h"

#include "widgets/UINavBar.h"
#include "platform/Analytics.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "platform/ui/View.h"
#include "core/StoryReader.h"
#include "core/StorageManager.h"

namespace {

// Tells the player why the step could not be taken: a card inset 10 points
// from each side of its row.
class NotEnoughRow : public QWidget {
public:
    NotEnoughRow()
    {
        setObjectName(QStringLiteral("cell_notEnough"));
        m_card = new View(this);
        m_card->setBackgroundColor(Color::hex(0x1D1F3A));
        m_card->setCornerRadius(16);
        m_card->setBorder(1, Color::hex(0x424569));
        m_icon = new ImageView(QStringLiteral("images_icon_money"), Images::ContentMode::AspectFit, m_card);
        m_title = new Label(Strings::localized(QStringLiteral("topUp_notEnough_title")), Fonts::extraBold(18),
                            Qt::white, m_card);
        m_subtitle = new Label(Strings::localized(QStringLiteral("topUp_notEnough_subtitle")), Fonts::medium(14),
                               Color::hex(0xBABABA), m_card);
        m_subtitle->setNumberOfLines(0);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_card->setGeometry(10, 0, width() - 20, height());
        m_icon->setGeometry(16, (height() - 42) / 2, 35, 42);
        m_title->setGeometry(66, 18, m_card->width() - 82, 26);
        m_subtitle->setGeometry(66, 46, m_card->width() - 82, height() - 58);
    }

private:
    View* m_card;
    ImageView* m_icon;
    Label* m_title;
    Label* m_subtitle;
};

} // namespace

UITopUpController::UITopUpController(QWidget* parent)
    : Screen(parent),
      imageView_background(new ImageView(QStringLiteral("images_topUp_background"), Images::ContentMode::AspectFill, this)),
      view_navBar(new UINavBar(this)), collectionView(new TableView(this))
{
    setObjectName(QStringLiteral("topUp"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Color::hex(0x151628));
    setPalette(p);
    view_navBar->setMoney(StorageManager::shared().totalMoney());
}

void UITopUpController::pushOn(Screen* from, bool insufficientFunds,
                               std::function<void(qint64, qint64)> onDidToppedUp)
{
    NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav)
        return;
    auto* topUp = new UITopUpController;
    topUp->isInsufficientFunds = insufficientFunds;
    topUp->onDidToppedUp = std::move(onDidToppedUp);
    nav->push(topUp, true);
}

void UITopUpController::viewDidLoad()
{
    setupLayout();
    const qint64 money = StorageManager::shared().totalMoney();
    Analytics::shared().logEvent(isInsufficientFunds ? QStringLiteral("Not Enough Money") : QStringLiteral("Top Up"),
                                 {{QStringLiteral("money"), money}, {QStringLiteral("level"), StoryReader::shared().current()}});
}

void UITopUpController::setupLayout()
{
    connect(view_navBar, &UINavBar::backTapped, this, [this] {
        if (NavigationController* nav = navigationController())
            nav->pop(true);
    });
    collectionView->setNumberOfRows([this] { return isInsufficientFunds ? 1 : 0; });
    collectionView->setCellForRow([this](int) { return makeRow(); });
    collectionView->setLengthForRow([](int, int) { return 112; });
    collectionView->setAllowsSelection(false);
    collectionView->reloadData();
}

QWidget* UITopUpController::makeRow()
{
    return new NotEnoughRow;
}

void UITopUpController::layoutSubviews()
{
    imageView_background->setGeometry(rect());
    view_navBar->setGeometry(0, 0, width(), 76);
    collectionView->setGeometry(0, 76, width(), height() - 76);
}
