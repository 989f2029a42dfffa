// What the shop's, the top-up's and the bank's screens cost to show, next to
// the game screen's story panel, which the player sees after every answer.
//
// For each screen: build it (the screen, and its view tree as it is loaded
// on a navigation stack that becomes the game window's root), lay it out
// (the window shown off screen, every pending event delivered), and paint
// the window into an image; the time of each step and of the three
// together, as the median and the best of several runs, and the total's
// ratio to the story panel's (shown on a screen of its own, as the game
// screen holds it). Screens read the bundled story and string table through
// a game over an empty saved game kept in memory. Nothing here fails on a
// time: read the figures.
//
// The bank's screens then get the frames a player waits for once they are
// open: one card copied from its painted picture (what a scrolling list
// pays), a frame of the accounts' carousel at offsets across its content,
// and a frame of the customisation after each choice of material and
// colour; best of the runs.
//
//   bench_screens [runs] [folder]   (a folder: the last picture of each screen is saved there)
#include "BestOf.h"
#include "bank/BankAccountsController.h"
#include "bank/CreditCardCustomizationController.h"
#include "bank/TopUpNavigator.h"
#include "bank/UIBankCardView.h"
#include "bank/UITopUpController.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/ShopCategories.h"
#include "core/ShopRules.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shop/ProductController.h"
#include "shop/ShopController.h"
#include "story/DialogsView.h"
#include "widgets/CarouselView.h"
#include "widgets/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr QSize phone = Window::defaultSize;

// The game screen's story view on a screen of its own.
class PanelScreen : public Screen {
public:
    explicit PanelScreen(const Level& passage) : m_panel(new DialogsView(this))
    {
        m_panel->showPassage(passage, QStringLiteral("FilmFlix"));
    }

protected:
    void layoutSubviews() override { m_panel->setGeometry(rect()); }

private:
    DialogsView* m_panel;
};

// One card, 320 x 200, on a screen of its own.
class CardScreen : public Screen {
public:
    explicit CardScreen(const Card& card) : m_card(new UIBankCardView(CreditCard{card}, this)) {}

protected:
    void layoutSubviews() override { m_card->setGeometry(QRect(QPoint(0, 0), cardSize)); }

private:
    static constexpr QSize cardSize{320, 200};
    UIBankCardView* m_card;
};

struct Times {
    double build = 0;
    double layout = 0;
    double paint = 0;
    double total() const { return build + layout + paint; }
};

double elapsedMs(QElapsedTimer& timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

// One run: build, lay out, paint, then take it all down (not timed).
Times once(Window& window, const std::function<Screen*()>& build, const QString& saveAs = {})
{
    Times t;
    QImage image(phone, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    window.setRootScreen(new NavigationController(build()));
    t.build = elapsedMs(timer);
    // What animates in (the panel's fade and typewriter) ends first, untimed:
    // the figures are for the screen as the player reads it.
    Animator::shared().settle(5);
    timer.restart();

    window.show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    t.layout = elapsedMs(timer);

    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        window.render(&painter);
    }
    t.paint = elapsedMs(timer);
    if (!saveAs.isEmpty() && !image.save(saveAs))
        std::fprintf(stderr, "could not save %s\n", qPrintable(saveAs));

    window.setRootScreen(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Animator::shared().settle(5);
    // A painted screen has more than one colour.
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < phone.height() && !varied; y += 7) {
        for (int x = 0; x < phone.width() && !varied; x += 7)
            varied = image.pixel(x, y) != first;
    }
    if (!varied)
        std::fprintf(stderr, "the window was painted in one colour only\n");
    return t;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Row {
    const char* name;
    double build, layout, paint, total, best;
};

Row measure(Window& window, const char* name, int runs, const std::function<Screen*()>& build,
            const QString& folder)
{
    once(window, build); // the first run loads pictures and fonts into their caches
    std::vector<double> builds, layouts, paints, totals;
    for (int i = 0; i < runs; ++i) {
        const QString saveAs =
            folder.isEmpty() || i + 1 < runs
                ? QString()
                : folder + QLatin1Char('/') +
                      QString::fromLatin1(name).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                        QStringLiteral("-")) +
                      QStringLiteral(".png");
        const Times t = once(window, build, saveAs);
        builds.push_back(t.build);
        layouts.push_back(t.layout);
        paints.push_back(t.paint);
        totals.push_back(t.total());
    }
    return {name,           median(builds), median(layouts),
            median(paints), median(totals), *std::min_element(totals.begin(), totals.end())};
}

void draw(QWidget* screen)
{
    QImage frame(screen->size(), QImage::Format_ARGB32_Premultiplied);
    screen->render(&frame);
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Animator::shared().settle(5);
}

// The bank's frames once its screens are open.
void bankFrames(Game& game, int runs)
{
    std::printf("\nbank frames, best of %d runs; milliseconds\n", runs);
    auto report = [](const char* what, double ms) { std::printf("%-40s %8.3f\n", what, ms); };

    const Card gold = Cards::Gold::rose;
    QImage card(320, 200, QImage::Format_ARGB32_Premultiplied);
    report("card 320x200, painted", bestMs(runs, [&] {
               card.fill(Qt::transparent);
               QPainter painter(&card);
               painter.setRenderHint(QPainter::Antialiasing);
               UIBankCardView::paint(&painter, gold, QRectF(0, 0, 320, 200));
           }));
    UIBankCardView view(CreditCard{gold});
    view.resize(320, 200);
    view.picture();
    report("card 320x200, from its picture", bestMs(runs, [&] {
               card.fill(Qt::transparent);
               QPainter painter(&card);
               painter.drawPixmap(0, 0, view.picture());
           }));

    {
        BankAccountsController screen(game);
        screen.resize(phone);
        screen.loadViewIfNeeded();
        auto* carousel = screen.findChild<CarouselView*>(QStringLiteral("collectionView"));
        draw(&screen);
        const int steps = std::max(1, carousel->maximumContentOffset() / 30);
        report("accounts: one carousel frame", bestMs(runs, [&] {
                                                   for (int i = 0; i <= steps; ++i) {
                                                       carousel->setContentOffset(i * 30, false);
                                                       draw(&screen);
                                                   }
                                               }) / (steps + 1));
    }
    settle();

    {
        CreditCardCustomizationController screen(game, Cards::Classic::blue);
        screen.resize(phone);
        screen.loadViewIfNeeded();
        auto* options = screen.findChild<TableView*>(QStringLiteral("collectionView_top"));
        auto* choices = screen.findChild<TableView*>(QStringLiteral("collectionView_bottom"));
        draw(&screen);
        report("customisation: a choice and its frame", bestMs(runs, [&] {
                                                            Q_EMIT options->rowSelected(0);
                                                            for (int tier = 0; tier < 5; ++tier) {
                                                                Q_EMIT choices->rowSelected(tier);
                                                                draw(&screen);
                                                            }
                                                            Q_EMIT options->rowSelected(1);
                                                            for (int colour = 0; colour < 3; ++colour) {
                                                                Q_EMIT choices->rowSelected(colour);
                                                                draw(&screen);
                                                            }
                                                            settle();
                                                        }) / 8);
    }
    settle();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.info=false\nbrimvale.*.debug=false"));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    KeyValueStore::shared().useMemoryOnly();
    Animator::shared().setMode(Animator::Mode::Manual);
    Fonts::registerBundled();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Strings::useBundledTable();
    StoryReader::shared().loadLevels();
    Game game;
    TopUpNavigator navigator(game);
    StorageManager::shared().setMoney(123456);

    // The story panel as the game screen shows it: the shopping list, with
    // its text and four answers.
    const QString passageName = Strings::localized(QStringLiteral("shop_computers_continue"));
    const Level* passage = Level::find(passageName);
    if (!passage) {
        std::fprintf(stderr, "the story has no passage \"%s\"\n", qPrintable(passageName));
        return 1;
    }
    const QList<Product> engines = ShopCategories::fromIndex(ShopCategories::engines)->products();

    Window window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(phone);
    std::vector<Row> rows;
    rows.push_back(measure(
        window, "story panel", runs, [passage] { return new PanelScreen(*passage); }, folder));
    rows.push_back(measure(
        window, "shop front page", runs,
        [&game, &navigator] { return new ShopController(game, navigator, ShopCategories::engines, false); },
        folder));
    rows.push_back(measure(
        window, "browser, 9 engines", runs,
        [&game, &navigator, &engines] {
            return new ProductController(game, navigator, engines, 2, ShopRules::Visit::office());
        },
        folder));
    rows.push_back(measure(
        window, "top-up screen", runs, [&game] { return new UITopUpController(game, true); }, folder));
    rows.push_back(measure(
        window, "accounts carousel", runs, [&game] { return new BankAccountsController(game); }, folder));
    rows.push_back(measure(
        window, "card customisation", runs,
        [&game] { return new CreditCardCustomizationController(game, Cards::Classic::blue); }, folder));
    rows.push_back(measure(
        window, "one card, 320x200", runs, [] { return new CardScreen(Cards::Gold::rose); }, folder));

    std::printf("%d runs at %dx%d, %s build; milliseconds, medians (best total)\n", runs, phone.width(),
                phone.height(), BRIMVALE_BUILD_TYPE);
    std::printf("%-20s %8s %8s %8s %8s %8s %10s\n", "", "build", "layout", "paint", "total", "best",
                "x panel");
    const double panel = rows.front().total;
    for (const Row& row : rows)
        std::printf("%-20s %8.2f %8.2f %8.2f %8.2f %8.2f %10.2f\n", row.name, row.build, row.layout,
                    row.paint, row.total, row.best, panel > 0 ? row.total / panel : 0.0);
    bankFrames(game, runs);
    return 0;
}
