// The shared widgets the shop brought: the paging list, pictures pinned to an
// edge, prices with a line through them and labels that shrink to fit.

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "WidgetStage.h"
#include "core/Money.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "widgets/AlignedImageView.h"
#include "widgets/PagingTableView.h"
#include "widgets/PriceLabel.h"
#include "widgets/ShrinkingLabel.h"

#include <QLocale>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// Row count of every pager built by makePager. Tests that expect an offset multiply a page index
// by the 300 px width, so the last page, index 4, rests at 1200.
constexpr int pages = 5;

} // namespace

// Tests the paging list, the aligned picture, the price label and the shrinking label on one
// WidgetStage. The stage is created once for the run, opened before each test function and closed
// after it.
class TestSharedWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pageAt_data();
    void pageAt();
    void pagesAreAsWideAsTheList();
    void dragComesToRestOnAPage_data();
    void dragComesToRestOnAPage();
    void ownerTurnsReportNothing();
    void pageKeptThroughResizes();
    void wheelTurnsOnePage();
    void wheelStepsAddUpToAPage_data();
    void wheelStepsAddUpToAPage();
    void tapFinishesAStoppedTurn();

    void alignedPictures_data();
    void alignedPictures();
    void priceLabel_data();
    void priceLabel();
    void shrinkingLabel_data();
    void shrinkingLabel();

private:
    // Sets the row count and the cell factory before reloadData and the geometry after it. It then
    // shows and settles the pager, so cells are laid out before the caller reads offsets or
    // geometries.
    PagingTableView* makePager(int width);

    // Created once in initTestCase and reused by every test function.
    std::unique_ptr<WidgetStage> m_stage;
};

void TestSharedWidgets::initTestCase()
{
    m_stage = std::make_unique<WidgetStage>();
}

void TestSharedWidgets::init()
{
    m_stage->open();
}

void TestSharedWidgets::cleanup()
{
    m_stage->close();
}

PagingTableView* TestSharedWidgets::makePager(int width)
{
    auto* pager = new PagingTableView(m_stage->screen());
    pager->setNumberOfRows([] { return pages; });
    // Each page is a bare widget named page_<row>, so a row's cell can be told apart by name.
    pager->setCellForRow([](int row) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page_%1").arg(row));
        return page;
    });
    pager->reloadData();
    // The height is always 300, so with a width of 300 every page is square.
    pager->setGeometry(0, 0, width, 300);
    pager->show();
    // Lets pending layout and animation finish before the pager is handed back.
    UiTest::settle();
    return pager;
}

// ---- the paging list -------------------------------------------------------

void TestSharedWidgets::pageAt_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("page");
    // Each row gives an offset, a page width, a page count and the expected page. Here 194 is one
    // pixel short of half of 390 and stays on page 0, while 195 is exactly half and rounds up to
    // page 1.
    QTest::newRow("first") << 0 << 390 << 9 << 0;
    QTest::newRow("just short of half") << 194 << 390 << 9 << 0;
    QTest::newRow("half rounds up") << 195 << 390 << 9 << 1;
    // 780 / 390 = 2 exactly.
    QTest::newRow("third") << 780 << 390 << 9 << 2;
    // Offsets outside the content are clamped: -50 gives the first page, and 99999 / 390 ≈ 256
    // gives count - 1 = 8.
    QTest::newRow("before the first") << -50 << 390 << 9 << 0;
    QTest::newRow("beyond the last") << 99999 << 390 << 9 << 8;
    // A zero width or a zero count expects page 0 whatever the offset.
    QTest::newRow("no width") << 500 << 0 << 9 << 0;
    QTest::newRow("no pages") << 500 << 390 << 0 << 0;
}

void TestSharedWidgets::pageAt()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(int, count);
    QFETCH(int, page);
    // pageAt is static, so the rounding rule is checked without building a view.
    QCOMPARE(PagingTableView::pageAt(offset, width, count), page);
}

void TestSharedWidgets::pagesAreAsWideAsTheList()
{
    PagingTableView* pager = makePager(300);
    QCOMPARE(pager->orientation(), Qt::Horizontal);
    for (int i = 0; i < pages; ++i)
        QCOMPARE(pager->cellForRowAt(i)->geometry(), QRect(i * 300, 0, 300, 300));
    // 5 pages × 300 = 1500.
    QCOMPARE(pager->contentLength(), pages * 300);
}

void TestSharedWidgets::dragComesToRestOnAPage_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("page");
    // A negative dx drags the content left, toward the next page. A fifth of 300 is 60, so 61 px
    // turns the page and 50 px springs back.
    QTest::newRow("a fifth and more turns forward") << 1 << -61 << 2;
    QTest::newRow("a fifth and more turns back") << 2 << 61 << 1;
    QTest::newRow("less springs back") << 2 << -50 << 2;
    // 250 px is most of a page, yet a drag from page 1 moves only one page, to 2.
    QTest::newRow("two pages' drag turns one") << 1 << -250 << 2;
    // From the last page going forward, or the first going back, the list comes to rest where it
    // started.
    QTest::newRow("nothing after the last") << 4 << -150 << 4;
    QTest::newRow("nothing before the first") << 0 << 150 << 0;
}

void TestSharedWidgets::dragComesToRestOnAPage()
{
    QFETCH(int, start);
    QFETCH(int, dx);
    QFETCH(int, page);
    PagingTableView* pager = makePager(300);
    pager->scrollToPage(start, false);
    QSignalSpy stopped(pager, &PagingTableView::scrollingStopped);
    // Dragging left starts near the right edge (280) and dragging right near the left edge (20).
    // Even the 250 px drag then stays inside the 300 px view: 280 - 250 = 30.
    const QPoint from(dx < 0 ? 280 : 20, 150);
    UiTest::dragFrom(m_stage->window(), from, from + QPoint(dx, 0));
    // The offset at the moment the finger lifts, before any glide.
    const int released = pager->contentOffset();
    // Half the scroll animation later, a glide toward the target must still be under way.
    UiTest::advance(TableView::scrollSeconds / 2);
    // When the release already sits on the target, as in the springs at the first and last page,
    // there is no glide to catch mid-way.
    if (released != page * 300) {
        // Still gliding: nothing reported yet.
        QCOMPARE(stopped.size(), 0);
        QVERIFY(pager->contentOffset() != page * 300);
    }
    UiTest::settle();
    QCOMPARE(pager->contentOffset(), page * 300);
    QCOMPARE(pager->currentPage(), page);
    // Exactly one report, whose first argument is the offset the list rests at.
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped[0][0].toInt(), page * 300);
}

void TestSharedWidgets::ownerTurnsReportNothing()
{
    PagingTableView* pager = makePager(300);
    QSignalSpy stopped(pager, &PagingTableView::scrollingStopped);
    // Programmatic turns, animated here and immediate below, are expected to emit no
    // scrollingStopped.
    pager->scrollToPage(3, true);
    UiTest::settle();
    // Page 3 × 300.
    QCOMPARE(pager->contentOffset(), 900);
    pager->scrollToPage(99, false);
    // Page 99 is clamped to the last page, 4 × 300 = 1200, at once because the turn is not
    // animated.
    QCOMPARE(pager->contentOffset(), 1200);
    QCOMPARE(stopped.size(), 0);
}

void TestSharedWidgets::pageKeptThroughResizes()
{
    // Asked for before the list has its size, and again across a resize.
    auto* pager = new PagingTableView(m_stage->screen());
    pager->setNumberOfRows([] { return pages; });
    pager->reloadData();
    // The page is asked for while the list has no size yet, so it must be kept as a page index,
    // not an offset.
    pager->scrollToPage(3, false);
    pager->setGeometry(0, 0, 320, 300);
    pager->show();
    UiTest::settle();
    // 3 × 320 = 960 once the width is known.
    QCOMPARE(pager->contentOffset(), 960);
    pager->resize(250, 300);
    UiTest::settle();
    // After the resize the same page index gives 3 × 250 = 750. The cell below is re-laid to the
    // new width.
    QCOMPARE(pager->contentOffset(), 750);
    QCOMPARE(pager->cellForRowAt(3)->geometry(), QRect(750, 0, 250, 300));
}

void TestSharedWidgets::wheelTurnsOnePage()
{
    PagingTableView* pager = makePager(300);
    QSignalSpy stopped(pager, &PagingTableView::scrollingStopped);
    const QPoint at(150, 150);
    // One standard notch down: an angle delta of -120 eighths of a degree with no pixel delta.
    QWheelEvent down(at, pager->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pager->viewport(), &down);
    UiTest::settle();
    // One notch turns one page, to 300, and counts as a user scroll that reports once.
    QCOMPARE(pager->contentOffset(), 300);
    QCOMPARE(stopped.size(), 1);
    QWheelEvent up(at, pager->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pager->viewport(), &up);
    QCoreApplication::sendEvent(pager->viewport(), &up); // past the first: stays
    UiTest::settle();
    // Two notches up from page 1 end on the first page, not before it.
    QCOMPARE(pager->contentOffset(), 0);
}

void TestSharedWidgets::wheelStepsAddUpToAPage_data()
{
    QTest::addColumn<QList<QPoint>>("turns"); // eighths of a degree, or pixels
    QTest::addColumn<bool>("pixels");         // the device reports pixels alone
    QTest::addColumn<int>("page");
    // 8 × 15 = 120 eighths, one full notch, turns one page.
    QTest::newRow("a touchpad's eight small steps") << QList<QPoint>(8, QPoint(0, -15)) << false << 1;
    // 7 × 15 = 105 eighths falls short of 120, so the list stays on page 0.
    QTest::newRow("seven steps are short of a notch") << QList<QPoint>(7, QPoint(0, -15)) << false << 0;
    // A single horizontal delta of -240, two notches, turns two pages.
    QTest::newRow("two notches in one turn") << QList<QPoint>{QPoint(-240, 0)} << false << 2;
    // Four 30 px pixel steps, 120 px in all, end on page 1 although the page is 300 wide.
    QTest::newRow("pixels alone") << QList<QPoint>(4, QPoint(-30, 0)) << true << 1;
}

void TestSharedWidgets::wheelStepsAddUpToAPage()
{
    QFETCH(QList<QPoint>, turns);
    QFETCH(bool, pixels);
    QFETCH(int, page);
    PagingTableView* pager = makePager(300);
    const QPoint at(150, 150);
    for (const QPoint& turn : turns) {
        // Only one of the two deltas is filled: the pixel delta when the row says the device
        // reports pixels, else the angle delta.
        QWheelEvent wheel(at, pager->mapToGlobal(at), pixels ? turn : QPoint(), pixels ? QPoint() : turn,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pager->viewport(), &wheel);
        // Every step is accepted, including the ones that on their own fall short of a notch.
        QVERIFY(wheel.isAccepted());
    }
    UiTest::settle();
    QCOMPARE(pager->contentOffset(), page * 300);
    QCOMPARE(pager->currentPage(), page);
}

void TestSharedWidgets::tapFinishesAStoppedTurn()
{
    PagingTableView* pager = makePager(300);
    QSignalSpy stopped(pager, &PagingTableView::scrollingStopped);
    pager->scrollToPage(2, true);
    // A third of the way into an animated turn toward page 2, the offset lies strictly between 0
    // and 600.
    UiTest::advance(TableView::scrollSeconds / 3);
    const int caught = pager->contentOffset();
    QVERIFY(caught > 0 && caught < 600);
    UiTest::tapAt(m_stage->window(), QPoint(150, 150)); // a finger stops the turn...
    UiTest::settle();
    QCOMPARE(pager->contentOffset(), 600); // ...which still ends on its page
    // The animated turn alone would report nothing. After the finger stops it, it reports once.
    QCOMPARE(stopped.size(), 1);
}

// ---- pictures, prices, labels -------------------------------------------------

void TestSharedWidgets::alignedPictures_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRectF>("placed");
    // The fold's triangle lies at the foot of its picture, which (twice its
    // size) is taller than the view: cut off when the picture hangs down.
    QTest::addColumn<bool>("foldShows");
    // A 30 × 40 picture in a 100 × 60 rect keeps its size. Right alignment gives x = 100 - 30 =
    // 70, and vertical centring gives y = (60 - 40) / 2 = 10.
    QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignVCenter) << QRectF(70, 10, 30, 40) << true;
    // Bottom alignment gives y = 60 - 40 = 20.
    QTest::newRow("bottom right") << int(Qt::AlignRight | Qt::AlignBottom) << QRectF(70, 20, 30, 40) << true;
    // At scale 2 the drawn size is 12 × 80 in a 60-high view. Top alignment puts it at y 0, so its
    // lowest 20 px fall outside. Centred at y -10 or bottom-aligned at y -20, it loses its top
    // instead.
    QTest::newRow("top left") << int(Qt::AlignLeft | Qt::AlignTop) << QRectF(0, 0, 30, 40) << false;
    // Centring gives x = (100 - 30) / 2 = 35.
    QTest::newRow("centre") << int(Qt::AlignCenter) << QRectF(35, 10, 30, 40) << true;
}

void TestSharedWidgets::alignedPictures()
{
    QFETCH(int, alignment);
    QFETCH(QRectF, placed);
    QFETCH(bool, foldShows);
    // placedRect is static and never scales the picture to the rect; it only positions it.
    QCOMPARE(AlignedImageView::placedRect(QSizeF(30, 40), QRectF(0, 0, 100, 60), Qt::Alignment(alignment)),
             placed);
    // Drawn at its own size, scaled when asked, never fitted: the ribbon's
    // 6 x 40 fold, twice as large, in a view 100 x 60.
    AlignedImageView view(QStringLiteral("images_illusion"), Qt::Alignment(alignment), m_stage->screen());
    view.setGeometry(0, 0, 100, 60);
    // Before setScale the picture is drawn at its own 6 × 40 size.
    QCOMPARE(view.drawnSize(), QSizeF(6, 40));
    view.setScale(2);
    QCOMPARE(view.drawnSize(), QSizeF(12, 80));
    view.show();
    const QImage shown = view.grab().toImage();
    // The rect where the picture should land is recomputed from the same alignment and the view's
    // own rect. It is used to sort matching pixels.
    const QRect drawn =
        AlignedImageView::placedRect(view.drawnSize(), QRectF(view.rect()), Qt::Alignment(alignment))
            .toRect();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Pixels whose summed channel distance from one fixed colour exceeds 40 are ignored.
            if (std::abs(c.red() - 0x2A) + std::abs(c.green() - 0x4D) + std::abs(c.blue() - 0xA8) > 40)
                continue;
            ++(drawn.contains(x, y) ? inside : outside);
        }
    }
    // No matching pixel may appear outside the placed rect.
    QCOMPARE(outside, 0);
    // More than 20 matching pixels inside counts as the fold showing.
    QCOMPARE(inside > 20, foldShows);
}

void TestSharedWidgets::priceLabel_data()
{
    QTest::addColumn<qint64>("price");
    QTest::addColumn<QString>("text");
    // Whole dollars with comma grouping and no cents.
    QTest::newRow("thousands") << qint64(187500) << "$187,500";
    QTest::newRow("small") << qint64(5) << "$5";
    // The largest Money value prints in full with grouping.
    QTest::newRow("huge") << Money::max << "$9,223,372,036,854,775,807";
}

void TestSharedWidgets::priceLabel()
{
    QFETCH(qint64, price);
    QFETCH(QString, text);
    PriceLabel label(Fonts::bold(16), QColor(0xAB, 0xB1, 0xF7));
    label.setPrice(price);
    QCOMPARE(label.text(), text);
    QCOMPARE(label.price(), price);
    QVERIFY(!label.font().strikeOut());
    label.setStruckThrough(true);
    QVERIFY(label.isStruckThrough());
    QVERIFY(label.font().strikeOut());
    // Striking through changes only the strike-out flag; the 16 px size stays.
    QCOMPARE(label.font().pixelSize(), 16);
    label.setStruckThrough(false);
    QVERIFY(!label.font().strikeOut());
}

void TestSharedWidgets::shrinkingLabel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<bool>("atFloor");
    // At 400 px the text fits at the full 18 px size. At 150 px it shrinks but stays above the
    // floor, and at 40 px it reaches the floor.
    QTest::newRow("room enough") << 400 << false << false;
    QTest::newRow("a little short") << 150 << true << false;
    QTest::newRow("far too short") << 40 << true << true;
}

void TestSharedWidgets::shrinkingLabel()
{
    QFETCH(int, width);
    QFETCH(bool, shrinks);
    QFETCH(bool, atFloor);
    ShrinkingLabel label(QStringLiteral("High-End Computers"), Fonts::bold(18), Qt::white, m_stage->screen());
    // With a factor of 0.6 the floor is qRound(18 × 0.6) = qRound(10.8) = 11 px.
    label.setMinimumScaleFactor(0.6);
    label.setGeometry(0, 0, width, 30);
    const QFont shown = label.shownFont();
    QCOMPARE(shown.pixelSize() < 18, shrinks);
    // The shown size never drops below 11 px, however narrow the label.
    QVERIFY(shown.pixelSize() >= qRound(18 * 0.6));
    if (shrinks && !atFloor)
        QVERIFY(QFontMetrics(shown).horizontalAdvance(label.text()) <= width);
    // The size sits exactly at 11 px only in the far-too-short case.
    QCOMPARE(shown.pixelSize() == qRound(18 * 0.6), atFloor);
    // Its size hint is the text at full size.
    QCOMPARE(label.sizeHint().width() >= QFontMetrics(Fonts::bold(18)).horizontalAdvance(label.text()), true);
}

QTEST_MAIN(TestSharedWidgets)
#include "tst_sharedwidgets.moc"
