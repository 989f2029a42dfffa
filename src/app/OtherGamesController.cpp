#include "OtherGamesController.h"

#include "OtherGameCell.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

#include <algorithm>

namespace {

constexpr int backSize = 24;
constexpr int backLeft = 16;
constexpr int backBottom = 20;
constexpr int listInsetTop = 8;

// What the player reads about one game's store page: the string table's
// sentence, or the English one, with the game's title.
QString storePageMessage(const QString& key, const QString& english, const QString& title)
{
    return Strings::fill(Strings::localized(key, english), title);
}

} // namespace

OtherGamesController::OtherGamesController(QWidget* parent)
    : Screen(parent),
      imageView_background(new ImageView(QStringLiteral("images_loading_background"),
                                         Images::ContentMode::AspectFill, this)),
      view_overlay(new View(this)), view_top(new QWidget(this)), tableView(new TableView(this))
{
    button_back = new ImageButton(QStringLiteral("images_button_back"), view_top);
    setObjectName(QStringLiteral("otherGames"));
    imageView_background->setObjectName(QStringLiteral("imageView_background"));
    view_overlay->setObjectName(QStringLiteral("view_overlay"));
    view_top->setObjectName(QStringLiteral("view_top"));
    tableView->setObjectName(QStringLiteral("tableView"));
    // Below the raised picture: the colour its foot fades into.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Color::hex(0x0C0E16));
    setPalette(p);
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
    imageView_background->setGeometry(rect().translated(0, -backgroundLift()));
    view_overlay->setGeometry(rect());
    view_top->setGeometry(0, safe.top(), width(), topHeight);
    button_back->setGeometry(backLeft, topHeight - backBottom - backSize, backSize, backSize);
    const int listTop = view_top->geometry().bottom() + 1;
    tableView->setGeometry(0, listTop, width(), height() - listTop);
}

int OtherGamesController::backgroundLift() const
{
    // The picture is drawn at the screen's width; its moon would shine right
    // behind the first game's pitch. Raised, the moon sits in the header
    // beside the back arrow, and the picture's dark foot meets the screen's
    // own colour below.
    const qreal scale = width() / qreal(pictureWidth);
    return std::max(0, qRound(moonInPicture.y() * scale - (safeArea().top() + topHeight / 2.0)));
}

QPointF OtherGamesController::moonCentre() const
{
    const QRect picture = imageView_background->geometry();
    return picture.topLeft() + moonInPicture * (picture.width() / qreal(pictureWidth));
}

void OtherGamesController::open(const MoreGames& game)
{
    const QString address = game.storeAddress();
    const QUrl url(address, QUrl::StrictMode);
    const QString title = game.title();
    const QString setting = QStringLiteral("stores/") + game.identifier();
    // A build without store pages is normal, but a button that does nothing
    // looks broken: the player is told in a plain sentence, and whoever set
    // the copy up finds the setting to mend on a --verbose console, once.
    // Only https pages are ever opened.
    if (address.isEmpty()) {
        Log::hintOnce(lcApp(), QStringLiteral("no store page for %1 is set; add one: %2 in brimvale.conf")
                                   .arg(title, setting));
        Alert::show(title, storePageMessage(QStringLiteral("otherGames_noStorePage"),
                                            QStringLiteral("The store page of %@ isn't set up in this copy of "
                                                           "the game."),
                                            title));
        return;
    }
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        Log::hintOnce(lcApp(), QStringLiteral("the store page set for %1 (%2 in brimvale.conf) is not an https "
                                              "address; it is not opened")
                                   .arg(title, setting));
        Alert::show(title, storePageMessage(QStringLiteral("otherGames_storePageNotHttps"),
                                            QStringLiteral("The store page of %@ can't be opened in this copy of "
                                                           "the game."),
                                            title));
        return;
    }
    ExternalLinks(QString(), m_openUrl).openUrl(url, [game, title](bool opened) {
        if (opened) {
            Analytics::shared().logEvent(game.eventName());
            return;
        }
        Alert::show(title, Strings::fill(Strings::localized(QStringLiteral("otherGames_notOpened"),
                                                            QStringLiteral("Nothing on this computer could open the "
                                                                           "store page of %@.")),
                                         title));
    });
}
