// What the bank's screens cost to open and to draw, offscreen.
//
//  - one card drawn at 320 x 200: painted from scratch, and copied from the
//    card view's picture once painted (what a scrolling list pays);
//  - the accounts: opening the screen (built, laid out and drawn once), and
//    a frame of its carousel at offsets across the whole content;
//  - the card's customisation: opening it, and a frame after each choice of
//    material and colour.
// Best of several runs, in milliseconds. Nothing here fails on a time: read
// the figures (from a Release or RelWithDebInfo build).
//
//   bench_bank_screens [runs]
#include "bank/BankAccountsController.h"
#include "bank/CreditCardCustomizationController.h"
#include "bank/UIBankCardView.h"
#include "core/Game.h"
#include "platform/KeyValueStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"
#include "widgets/CarouselView.h"
#include "widgets/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

// Starts from the largest double and keeps the shortest run; main never passes fewer than one run,
// so a real time always replaces that starting value.
double bestMs(int runs, const std::function<void()>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// One line per figure: the label padded to 44 columns, then the time with three decimals.
void report(const char* what, double ms)
{
    std::printf("%-44s %9.3f ms\n", what, ms);
}

// Renders the whole screen into a new image of its size; the image is then dropped, so only the
// cost of drawing is counted.
void draw(QWidget* screen)
{
    QImage frame(screen->size(), QImage::Format_ARGB32_Premultiplied);
    screen->render(&frame);
}

// Deletes the objects that destroyed screens left for deferred deletion, then has the shared
// animator settle, so that one section's leftovers are not paid for by the next.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Animator::shared().settle();
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication reads it, so the bench runs without a display unless a platform
    // is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs come from the first argument, at least one (text that is not a number reads as 0 and so
    // becomes 1), or 20 without one.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.info=false"));
    // The saved data goes to a temporary folder that is removed at exit; the store is reopened
    // after the variable is set so that it uses that folder.
    QTemporaryDir data;
    qputenv("BRIMVALE_DATA_DIR", data.path().toLocal8Bit());
    KeyValueStore::shared().reopen();
    Fonts::registerBundled();
    // Set before any screen is built, so every screen below is made with the clock in manual mode.
    Animator::shared().setMode(Animator::Mode::Manual);
    Game game;
    const QSize window = Window::defaultSize;
    std::printf("bank screens, best of %d runs (%s build)\n", runs, BRIMVALE_BUILD_TYPE);

    // One card at 320 x 200.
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
    // The picture is made once before timing, so each run measures only copying it.
    view.picture();
    report("card 320x200, from its picture", bestMs(runs, [&] {
               card.fill(Qt::transparent);
               QPainter painter(&card);
               painter.drawPixmap(0, 0, view.picture());
           }));

    // The accounts.
    report("accounts: open and draw", bestMs(runs, [&] {
               BankAccountsController screen(game);
               screen.resize(window);
               screen.loadViewIfNeeded();
               draw(&screen);
           }));
    {
        BankAccountsController screen(game);
        screen.resize(window);
        screen.loadViewIfNeeded();
        auto* carousel = screen.findChild<CarouselView*>(QStringLiteral("collectionView"));
        draw(&screen);
        // Offsets every 30 pixels across the content, with at least one step; for example, a
        // maximum of 600 gives 20 steps, so 21 frames from 0 to 600, and the time is divided by
        // those 21.
        const int steps = std::max(1, carousel->maximumContentOffset() / 30);
        report("accounts: one carousel frame", bestMs(runs, [&] {
                                                   for (int i = 0; i <= steps; ++i) {
                                                       carousel->setContentOffset(i * 30, false);
                                                       draw(&screen);
                                                   }
                                               }) / (steps + 1));
    }
    settle();

    // The customisation.
    report("customisation: open and draw", bestMs(runs, [&] {
               CreditCardCustomizationController screen(game, Cards::Classic::blue);
               screen.resize(window);
               screen.loadViewIfNeeded();
               draw(&screen);
           }));
    {
        CreditCardCustomizationController screen(game, Cards::Classic::blue);
        screen.resize(window);
        screen.loadViewIfNeeded();
        // The top table picks what to change and the bottom one picks its value: row 0 with five
        // choices, then row 1 with three, eight frames in all, hence the division by 8.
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
                                                            // Inside the timed work, so the cleanup after the
                                                            // choices is counted in each run's time.
                                                            settle();
                                                        }) / 8);
    }
    // Clears what the last screens left before the application goes away.
    settle();
    return 0;
}
