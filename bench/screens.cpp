// What the screens the game screen opens cost to show, next to the game
// screen's story panel, which the player sees after every answer: the shop,
// the top-up screen, the bank and its business plans, hiring, a résumé, a
// member's card and the city map.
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
// The first open of each screen (cold) is timed too, in a process of its
// own that has shown the story panel first (as the game screen has been on
// screen before any of them opens), with the pictures the game keeps on
// disk made by an untimed first process: the medians of a few processes.
//
// With BRIMVALE_BENCH_WINDOW=WxH the game's window is shown in its desktop
// frame at that size, and the frame is what is painted (3000x2400: the
// screens about 2.84 times the phone's size, as in a large window).
//
// The bank's screens then get the frames a player waits for once they are
// open: one card copied from its painted picture (what a scrolling list
// pays), a frame of the accounts' carousel at offsets across its content,
// and a frame of the customisation after each choice of material and
// colour; best of the runs.
//
//   bench_screens [runs] [folder]   (a folder: the last picture of each screen is saved there)
//   bench_screens --cold NAME       (one cold open, in this process; prints its milliseconds;
//                                    under callgrind --collect-atstart=no only that open is collected)
#include "BestOf.h"
#include "bank/BankAccountsController.h"
#include "bank/CreditCardCustomizationController.h"
#include "bank/TopUpNavigator.h"
#include "bank/UIBankCardView.h"
#include "bank/UITopUpController.h"
#include "bank/BankCardDetailsController.h"
#include "bank/BusinessPlanController.h"
#include "bank/StartupBankController.h"
#include "core/Game.h"
#include "core/HiringRules.h"
#include "core/Team.h"
#include "game/CityController.h"
#include "hiring/MemberView.h"
#include "hiring/ResumeVC.h"
#include "hiring/TeamController.h"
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
#include "platform/ui/WindowFrame.h"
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
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BRIMVALE_HAVE_CALLGRIND
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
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

// A member's card as the office shows it, on a screen of its own.
class MemberScreen : public Screen {
public:
    explicit MemberScreen(Team member) : m_card(new MemberView(this))
    {
        m_card->configure(member, HiringRules::resumeOf(member));
    }

protected:
    void layoutSubviews() override { m_card->setGeometry(rect()); }

private:
    MemberView* m_card;
};

// With BRIMVALE_BENCH_WINDOW set: the desktop frame the window is shown in.
WindowFrame* g_frame = nullptr;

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
    QWidget& shown = g_frame ? static_cast<QWidget&>(*g_frame) : window;
    // Through the frame, the stage's part of it.
    const QRect part = g_frame ? g_frame->stageGeometry() : window.rect();
    QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    window.setRootScreen(new NavigationController(build()));
    t.build = elapsedMs(timer);
    // What animates in (the panel's fade and typewriter) ends first, untimed:
    // the figures are for the screen as the player reads it.
    Animator::shared().settle(5);
    timer.restart();

    shown.show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    t.layout = elapsedMs(timer);

    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        shown.render(&painter, QPoint(), QRegion(part));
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
    for (int y = 0; y < image.height() && !varied; y += 7) {
        for (int x = 0; x < image.width() && !varied; x += 7)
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
    double cold = -1; // the first open in a fresh process, when timed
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


struct ScreenMaker {
    const char* name;
    std::function<Screen*()> build;
};

// Every screen the bench opens, over `game`.
std::vector<ScreenMaker> screens(Game& game, TopUpNavigator& navigator, const Level& passage)
{
    const QList<Product> engines = ShopCategories::fromIndex(ShopCategories::engines)->products();
    const Team member = *Team::fromRawValue(QStringLiteral("jackpage"));
    return {
        {"story panel", [&passage] { return new PanelScreen(passage); }},
        {"shop front page",
         [&game, &navigator] { return new ShopController(game, navigator, ShopCategories::engines, false); }},
        {"browser, 9 engines",
         [&game, &navigator, engines] {
             return new ProductController(game, navigator, engines, 2, ShopRules::Visit::office());
         }},
        {"top-up screen", [&game] { return new UITopUpController(game, true); }},
        {"accounts carousel", [&game] { return new BankAccountsController(game); }},
        {"card customisation",
         [&game] { return new CreditCardCustomizationController(game, Cards::Classic::blue); }},
        {"one card, 320x200", [] { return new CardScreen(Cards::Gold::rose); }},
        {"business plans", [&game] { return new BusinessPlanController(game); }},
        {"plan's card choice", [&game] { return new StartupBankController(game, Cards::Classic::blue); }},
        {"plan's card details", [&game] { return new BankCardDetailsController(game); }},
        {"hiring, developers",
         [&game, &navigator] { return new TeamController(game, navigator, Teams::developers, true); }},
        {"résumé", [member] { return new ResumeVC(*HiringRules::resumeOf(member)); }},
        {"member card", [member] { return new MemberScreen(member); }},
        {"city map", [&game, &navigator] { return new CityController(game, navigator, false); }},
    };
}

// The first open of the screen called `name` in this process, after the
// story panel's; prints "build layout paint" in milliseconds.
int coldChild(Window& window, const std::vector<ScreenMaker>& all, const QString& name)
{
    const auto target = std::find_if(all.begin(), all.end(), [&name](const ScreenMaker& s) {
        return QString::fromUtf8(s.name) == name;
    });
    if (target == all.end())
        return 1;
    once(window, all.front().build);
#ifdef BRIMVALE_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    const Times t = once(window, target->build);
#ifdef BRIMVALE_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    std::printf("%.3f %.3f %.3f\n", t.build, t.layout, t.paint);
    return 0;
}

// The median total of `processes` cold opens of `name`, each in a process
// of its own; negative when one failed.
double coldOpen(const QString& name, int processes)
{
    std::vector<double> totals;
    for (int i = 0; i < processes; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold"), name});
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return -1;
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 3)
            return -1;
        totals.push_back(fields[0].toDouble() + fields[1].toDouble() + fields[2].toDouble());
    }
    return median(totals);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool cold = argc == 3 && qstrcmp(argv[1], "--cold") == 0;
    // The pictures the game keeps on disk, in a folder of the bench's own
    // that its cold children share.
    QTemporaryDir cache;
    if (!cold && qEnvironmentVariableIsEmpty("BRIMVALE_CACHE_DIR"))
        qputenv("BRIMVALE_CACHE_DIR", cache.path().toUtf8());
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.info=false\nbrimvale.*.debug=false"));
    const int runs = !cold && argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QString folder = !cold && argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    KeyValueStore::shared().useMemoryOnly();
    Animator::shared().setMode(Animator::Mode::Manual);
    Fonts::registerBundled();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Strings::useBundledTable();
    StoryReader::shared().loadLevels();
    Game game;
    TopUpNavigator navigator(game);
    StorageManager::shared().setMoney(123456);
    StorageManager::shared().setOffice(QStringLiteral("garage"));

    // The story panel as the game screen shows it: the shopping list, with
    // its text and four answers.
    const QString passageName = Strings::localized(QStringLiteral("shop_computers_continue"));
    const Level* passage = Level::find(passageName);
    if (!passage) {
        std::fprintf(stderr, "the story has no passage \"%s\"\n", qPrintable(passageName));
        return 1;
    }

    Window window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(phone);
    std::unique_ptr<WindowFrame> frame;
    if (const QList<QByteArray> size = qgetenv("BRIMVALE_BENCH_WINDOW").split('x'); size.size() == 2) {
        frame = std::make_unique<WindowFrame>(&window);
        frame->setAttribute(Qt::WA_DontShowOnScreen);
        frame->resize(size[0].toInt(), size[1].toInt());
        frame->show();
        QCoreApplication::processEvents();
        g_frame = frame.get();
    }
    const qreal scale = frame ? qreal(frame->stageGeometry().width()) / phone.width() : 1.0;
    const std::vector<ScreenMaker> all = screens(game, navigator, *passage);
    if (cold)
        return coldChild(window, all, QString::fromUtf8(argv[2]));

    std::vector<Row> rows;
    for (const ScreenMaker& screen : all)
        rows.push_back(measure(window, screen.name, runs, screen.build, folder));
    // The children find the pictures this process kept.
    constexpr int processes = 5;
    for (Row& row : rows)
        row.cold = coldOpen(QString::fromUtf8(row.name), processes);

    std::printf("%d runs at %dx%d, %.2f times in the desktop frame, %s build; milliseconds, medians (best total); "
                "cold: the first open in a fresh process, median of %d\n",
                runs, phone.width(), phone.height(), scale, BRIMVALE_BUILD_TYPE, processes);
    std::printf("%-20s %8s %8s %8s %8s %8s %10s %8s\n", "", "build", "layout", "paint", "total", "best",
                "x panel", "cold");
    const double panel = rows.front().total;
    for (const Row& row : rows)
        std::printf("%s %8.2f %8.2f %8.2f %8.2f %8.2f %10.2f %8.2f\n",
                    QString::fromUtf8(row.name).leftJustified(20).toUtf8().constData(), row.build, row.layout,
                    row.paint, row.total, row.best, panel > 0 ? row.total / panel : 0.0, row.cold);
    bankFrames(game, runs);
    return 0;
}
