#include "OtherGamesController.h"

#include "OtherGameCell.h"
#include "platform/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

namespace {

constexpr int backSize = 24;
constexpr int backLeft = 16;
constexpr int backBottom = 20;
constexpr int listInsetTop = 8;

} // namespace

OtherGamesController::OtherGamesController(QWidget* parent)
    : Screen(parent),
      imageView_background(new ImageView(QStringLiteral("images_loading_background"),
                                         Images::ContentMode::AspectFill, this)),
      view_overlay(new View(this)), view_top(new QWidget(this)),
      button_back(new ImageButton(QStringLiteral("images_button_back"), view_top)), tableView(new TableView(this))
{
    setObjectName(QStringLiteral("otherGames"));
}

void OtherGamesController::viewDidLoad()
{
    view_overlay->setBackgroundColor(Color::hex(0x141628, 0.65));
    ui::setUserInteractionEnabled(view_overlay, false);
    button_back->setObjectName(QStringLiteral("button_back"));
    connect(button_back, &QAbstractButton::clicked, this, [this] {
        if (NavigationController* nav = navigationController())
            nav->pop(true);
    });

    tableView->setContentInsets(listInsetTop, 0);
    tableView->setNumberOfRows([this] { return int(m_games.size()); });
    tableView->setCellForRow([this](int row) {
        auto* cell = new OtherGameCell;
        cell->configure(m_games.at(row));
        return cell;
    });
    tableView->setLengthForRow([](int, int) { return OtherGameCell::rowHeight; });
    connect(tableView, &TableView::rowSelected, this, [this](int row) {
        if (row >= 0 && row < m_games.size())
            open(m_games.at(row));
    });
    tableView->reloadData();

    imageView_background->lower();
    view_overlay->raise();
    view_top->raise();
    tableView->raise();
}

void OtherGamesController::layoutSubviews()
{
    const QRect safe = safeArea();
    imageView_background->setGeometry(rect());
    view_overlay->setGeometry(rect());
    view_top->setGeometry(0, safe.top(), width(), topHeight);
    button_back->setGeometry(backLeft, topHeight - backBottom - backSize, backSize, backSize);
    const int listTop = view_top->geometry().bottom() + 1;
    tableView->setGeometry(0, listTop, width(), height() - listTop);
}

void OtherGamesController::open(const MoreGames& game)
{
    const QString address = game.storeAddress();
    const QUrl url(address, QUrl::StrictMode);
    // A build without store pages is normal, not a fault: stay quiet. Only
    // https pages are ever opened.
    if (address.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https"))
        return;
    ExternalLinks(QString(), openUrl).openUrl(url, [game](bool opened) {
        if (opened)
            Analytics::shared().logEvent(game.eventName());
    });
}
