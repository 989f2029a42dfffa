/*
 * Qt Test suite for the app's widgets: the money and subscriber badge and the nav bar, the
 * scrolling list in both orientations, the carousel's snapping helpers and drags, and the page
 * dots. initTestCase sets up a temporary data directory, a US English locale, the bundled fonts
 * and a manual clock once for the whole run. init gives each test a fresh shown Window whose root
 * Screen is the parent for what the test builds, and cleanup tears it down. The makeList,
 * makeCarousel and renderBadge helpers build widgets on that screen. Pixel checks read a grabbed
 * image through the closeTo and pixelsLike tolerances, and timing goes through UiTest::advance and
 * UiTest::settle on the manual clock.
 */
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "core/StorageManager.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "widgets/CarouselView.h"
#include "widgets/DataView.h"
#include "widgets/PageControl.h"
#include "widgets/ShrinkingLabel.h"
#include "widgets/TableView.h"
#include "widgets/UINavBar.h"

#include <QLocale>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <limits>
#include <memory>

// Registers DataType with the meta-type system so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(DataType)

namespace {

// Geometry shared by every makeList list: 30 rows of 60 points give 1800 points of content, and
// tests that add the 14-point insets at both ends get 14 + 1800 + 14 = 1828.
constexpr int rowCount = 30;
constexpr int rowLength = 60;
constexpr int inset = 14;

// A list that comes to rest on whole hundreds, as a paging list would.
class HundredsList : public TableView {
public:
    using TableView::TableView;
    // One (releasedAt, pressedAt) pair per call. It is mutable because restingOffset is const, and
    // releasedDragComesToRestWhereTheListSays checks that exactly one call happens per released
    // drag.
    mutable QList<QPair<int, int>> asked;

protected:
    int restingOffset(int releasedAt, int pressedAt) const override
    {
        asked.append({releasedAt, pressedAt});
        // Rounds to the nearest hundred, with halves going up for non-negative offsets: a release
        // at 130 gives 180 / 100 * 100 = 100, and one at 150 gives 200.
        return (releasedAt + 50) / 100 * 100;
    }
};

// Compares only red, green and blue, so alpha is ignored. The default tolerance of 6 absorbs
// rounding from blending and antialiasing.
bool closeTo(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Counts the pixels in area whose channels are each within 30 of colour. The bounds are inclusive
// because QRect's right() and bottom() are the last pixel inside. Tests use it to prove that text
// of a given colour was drawn inside a label's geometry.
int pixelsLike(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += closeTo(image.pixelColor(x, y), colour, 30);
    }
    return count;
}

} // namespace

// QTest runs these slots in declaration order and calls init before each one and cleanup after it.
// Each _data slot feeds rows to the test slot of the same name.
class TestWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void badgeText_data();
    void badgeText();
    void badgeShowsWhatItIsHandedNotTheStoredTotal();
    void navBarBadgeIsAsWideAsItsText();
    void gameBadgeKeepsItsHostsWidth();
    void gameBadgeAmountStaysInside_data();
    void gameBadgeAmountStaysInside();
    void badgeStylesLook_data();
    void badgeStylesLook();
    void navBarReportsTheBackTap();

    void listLaysRowsAlong_data();
    void listLaysRowsAlong();
    void listSelectsOnTapNotOnDrag_data();
    void listSelectsOnTapNotOnDrag();
    void listBuildsEveryRowAfresh_data();
    void listBuildsEveryRowAfresh();
    void listOffsetHoldsAndAnimates_data();
    void listOffsetHoldsAndAnimates();
    void listTakesTheWheel_data();
    void listTakesTheWheel();
    void sidewaysListHandsUpAndDownDragsToItsList();
    void releasedDragComesToRestWhereTheListSays();

    void carouselNearestStart_data();
    void carouselNearestStart();
    void carouselPageAt_data();
    void carouselPageAt();
    void carouselSnapsToTheNearestCard_data();
    void carouselSnapsToTheNearestCard();
    void carouselWithoutItemsStays();
    void pageControlDots_data();
    void pageControlDots();

private:
    TableView* makeList(Qt::Orientation orientation, TableView* list = nullptr);
    /// Five cards as the bank lays them out: 270 wide on the 390-point
    /// window, 20 before the first and 100 after the last.
    CarouselView* makeCarousel(int items = 5);
    QImage renderBadge(DataView* badge, const QSize& size);

    // Lives for the whole run, so storage writes made by the tests, such as those through
    // StorageManager::shared(), happen while the temporary data directory exists.
    std::unique_ptr<TempDataDir> m_data;
    std::unique_ptr<Window> m_window;
    // Set by init and given to the window as its root screen. cleanup only nulls it and never
    // deletes it itself.
    Screen* m_screen = nullptr;
};

void TestWidgets::initTestCase()
{
    // Created before any test runs, so badgeShowsWhatItIsHandedNotTheStoredTotal writes its totals
    // while the temporary directory is in place.
    m_data = std::make_unique<TempDataDir>();
    // Fixes the default locale so the grouping separators in badgeText's expected strings, such as
    // "$100,000", are commas on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Badge fonts are compared with Fonts::extraBold and Fonts::bold, and width checks depend on
    // their metrics, so the bundled faces must be registered first.
    Fonts::registerBundled();
    // With a manual clock, animations move only when a test advances or settles it. This makes the
    // half-way check in listOffsetHoldsAndAnimates deterministic.
    UiTest::useManualClock();
}

void TestWidgets::init()
{
    m_window = std::make_unique<Window>();
    m_screen = new Screen;
    m_window->setRootScreen(m_screen);
    m_window->show();
    // Taps, drags and grabs need a mapped window, so each test waits until it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestWidgets::cleanup()
{
    // Tests create their widgets with new under m_screen and never delete them; resetting the
    // window here is what takes them down.
    m_window.reset();
    m_screen = nullptr;
    // Flushes objects queued with deleteLater, such as cells replaced by reloadData, so none
    // outlive the test that made them. settle then runs the clock on so no animation carries into
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiTest::settle();
}

// --- The badge ------------------------------------------------------------

void TestWidgets::badgeText_data()
{
    QTest::addColumn<DataType>("type");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();

    // Money shows the full grouped number up to 100,000. Above that it shows whole thousands as K,
    // and above 1,000,000 whole millions as M. Both switches are strictly greater-than, which is
    // why 1000000 still reads "$1000K". Money's K and M forms carry no grouping.
    QTest::newRow("money 0") << DataType::money << qint64(0) << "$0";
    QTest::newRow("money 999") << DataType::money << qint64(999) << "$999";
    QTest::newRow("money 100000") << DataType::money << qint64(100000) << "$100,000";
    QTest::newRow("money 100001") << DataType::money << qint64(100001) << "$100K";
    QTest::newRow("money 1000000") << DataType::money << qint64(1000000) << "$1000K";
    QTest::newRow("money 1000001") << DataType::money << qint64(1000001) << "$1M";
    // A negative amount puts the minus sign before the dollar sign and uses the same tiers as its
    // magnitude: 250000 becomes "-$250K".
    QTest::newRow("money negative") << DataType::money << qint64(-250000) << "-$250K";
    // 9223372036854775807 divided by a million truncates to 9223372036854.
    QTest::newRow("money most") << DataType::money << most << "$9223372036854M";
    // The minimum's magnitude is one more than the maximum's, yet it must print the same truncated
    // digits with only a minus sign added.
    QTest::newRow("money least") << DataType::money << least << "-$9223372036854M";
    // Subscribers switch to K at 100000 inclusive, unlike money. They have no M tier, and their K
    // form keeps grouping: 1234567 truncates to "1,234K".
    QTest::newRow("subscribers 0") << DataType::subscribers << qint64(0) << "0";
    QTest::newRow("subscribers 99999") << DataType::subscribers << qint64(99999) << "99,999";
    QTest::newRow("subscribers 100000") << DataType::subscribers << qint64(100000) << "100K";
    QTest::newRow("subscribers 1234567") << DataType::subscribers << qint64(1234567) << "1,234K";
    QTest::newRow("subscribers negative") << DataType::subscribers << qint64(-5) << "-5";
    QTest::newRow("subscribers most") << DataType::subscribers << most << "9,223,372,036,854,775K";
}

void TestWidgets::badgeText()
{
    QFETCH(DataType, type);
    QFETCH(qint64, value);
    QFETCH(QString, text);
    // Both styles must give identical text, and the internal "label" child must show the same
    // string as text(), so the displayed and reported values cannot differ.
    for (const DataView::Style style : {DataView::Style::Game, DataView::Style::NavBar}) {
        DataView badge(type, style);
        badge.setValue(value);
        // value() hands back exactly what was set, even at the qint64 extremes.
        QCOMPARE(badge.value(), value);
        QCOMPARE(badge.text(), text);
        auto* label = UiTest::child<Label>(&badge, "label");
        QVERIFY(label);
        QCOMPARE(label->text(), text);
    }
}

void TestWidgets::badgeShowsWhatItIsHandedNotTheStoredTotal()
{
    // The stored totals are set before the badges exist, yet both badges start at zero. Only
    // setValue changes what a badge shows, and a later storage write leaves it alone.
    StorageManager::shared().setMoney(5000);
    StorageManager::shared().setSubscribers(7000);
    DataView money(DataType::money, DataView::Style::Game);
    DataView subscribers(DataType::subscribers, DataView::Style::NavBar);
    QCOMPARE(money.text(), QStringLiteral("$0"));
    QCOMPARE(subscribers.text(), QStringLiteral("0"));
    money.setValue(12);
    subscribers.setValue(34);
    StorageManager::shared().setMoney(99);
    QCOMPARE(money.text(), QStringLiteral("$12"));
    QCOMPARE(subscribers.text(), QStringLiteral("34"));
}

void TestWidgets::navBarBadgeIsAsWideAsItsText()
{
    DataView badge(DataType::money, DataView::Style::NavBar, m_screen);
    // The spy is created before the first setValue so that every change of the hint is seen.
    QSignalSpy changed(&badge, &DataView::sizeHintChanged);
    badge.setValue(5);
    const QSize narrow = badge.sizeHint();
    // A nav-bar badge is 40 points tall whatever its text.
    QCOMPARE(narrow.height(), 40);
    // Going from the initial zero to 5 may already have announced a new hint, so the count starts
    // from here.
    changed.clear();

    // The switch to the M form lengthens the text, and the badge must emit exactly one
    // sizeHintChanged for it.
    badge.setValue(123456789012); // "$123456M"
    QCOMPARE(changed.count(), 1);
    QVERIFY2(badge.sizeHint().width() > narrow.width(),
             qPrintable(QString::number(badge.sizeHint().width())));
    // Resizing to the hint lets the label and mark geometry be checked at the badge's natural
    // size.
    badge.resize(badge.sizeHint());
    auto* label = UiTest::child<Label>(&badge, "label");
    auto* mark = UiTest::child<ImageView>(&badge, "imageView_topUp");
    QVERIFY(label && mark);
    // The label must be at least as wide as its text's advance, so nothing is cut off. The mark's
    // left must lie past the label's inclusive right edge, so the two never overlap.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    QVERIFY(mark->geometry().left() > label->geometry().right());
    QVERIFY(badge.rect().contains(mark->geometry()));

    badge.setValue(123456789012); // the same text: nothing to announce
    QCOMPARE(changed.count(), 1);
    // Going back to the short text must announce once more and restore the very first hint
    // exactly.
    badge.setValue(5);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(badge.sizeHint(), narrow);

    // Without a top-up mark, subscribers take less room for the same digits.
    DataView subscribers(DataType::subscribers, DataView::Style::NavBar);
    subscribers.setValue(5);
    QVERIFY(!subscribers.findChild<ImageView*>(QStringLiteral("imageView_topUp")));
    // Same digits, no top-up mark: the subscriber badge's hint must be narrower than the money
    // badge's.
    QVERIFY(subscribers.sizeHint().width() < narrow.width());
}

void TestWidgets::gameBadgeKeepsItsHostsWidth()
{
    // A game badge takes its size from its host. The long value below must neither emit
    // sizeHintChanged nor resize it.
    DataView badge(DataType::money, DataView::Style::Game, m_screen);
    badge.setGeometry(20, 100, 160, 42);
    QSignalSpy changed(&badge, &DataView::sizeHintChanged);
    badge.setValue(123456789012);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(badge.size(), QSize(160, 42));
    // The add mark sits 7 points inside the right end, whatever the text.
    auto* mark = UiTest::child<ImageView>(&badge, "imageView_topUp");
    QVERIFY(mark);
    // A 16-point mark whose right edge is 7 points in gives x = 160 - 7 - 16 = 137. It is centred
    // on half the 42-point height, so y = 21 - 8 = 13.
    QCOMPARE(mark->geometry(), QRect(160 - 7 - 16, 21 - 8, 16, 16));
}

void TestWidgets::gameBadgeAmountStaysInside_data()
{
    QTest::addColumn<DataType>("type");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("width"); // the host's: 160 on the game screen and the map, 150 in the shop
    // When true, the label must show its unshrunk font. When false, only fitting inside is
    // checked; shrinking is allowed but not required.
    QTest::addColumn<bool>("fullSize");
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();

    QTest::newRow("a debt, game screen") << DataType::money << qint64(-490300) << 160 << true;
    QTest::newRow("a debt, shop") << DataType::money << qint64(-490300) << 150 << true;
    QTest::newRow("a small debt, shop") << DataType::money << qint64(-99999) << 150 << false;
    QTest::newRow("a large balance, shop") << DataType::money << qint64(999999) << 150 << true;
    QTest::newRow("the least money") << DataType::money << least << 150 << false;
    QTest::newRow("the most money") << DataType::money << most << 150 << false;
    QTest::newRow("the most subscribers") << DataType::subscribers << most << 160 << false;
}

void TestWidgets::gameBadgeAmountStaysInside()
{
    QFETCH(DataType, type);
    QFETCH(qint64, value);
    QFETCH(int, width);
    QFETCH(bool, fullSize);
    // Created without a parent. renderBadge reparents it under a host on the screen, so cleanup
    // frees it.
    auto* badge = new DataView(type, DataView::Style::Game);
    badge->setValue(value);
    // Drawn without the add mark, whose green would pass for the amount's.
    auto* mark = badge->findChild<ImageView*>(QStringLiteral("imageView_topUp"));
    // Only a badge that has a top-up mark gets one hidden here. Its geometry is still read below
    // as the limit for the amount.
    if (mark)
        mark->setVisible(false);
    const QImage image = renderBadge(badge, QSize(width, 42));
    // The amount ends before the add mark (money) or the pill's rounded end.
    const int end = mark ? mark->x() : width - 12;
    int rightmost = -1;
    // The scan starts at badge x 41, where the game-style label begins, plus 10 for the badge's
    // place in the host image. It covers badge rows 6 to 35, the band of the 30-point pill inside
    // the 42-point badge.
    for (int x = 10 + 41; x < image.width(); ++x) {
        for (int y = 10 + 6; y < 10 + 36; ++y) {
            const QColor c = image.pixelColor(x, y);
            // Picks the amount's light green and rejects the host and the pill. The host, 0x80
            // 0x20 0x20, fails on green 32. The text colour 0xB8 0xE9 0x86 passes: green 233 >
            // 150, red 184 > 110, blue 134 < 150, and 233 > 134 + 60.
            if (c.green() > 150 && c.red() > 110 && c.blue() < 150 && c.green() > c.blue() + 60)
                rightmost = x;
        }
    }
    QVERIFY2(rightmost > 10 + 41, "the amount is drawn");
    // Subtracting 10 turns the image x back into badge coordinates for the failure message.
    QVERIFY2(rightmost < 10 + end,
             qPrintable(QStringLiteral("\"%1\" reaches x %2; the room ends at %3")
                            .arg(badge->text())
                            .arg(rightmost - 10)
                            .arg(end)));
    // A usual amount keeps its full size; only a huge one shrinks to fit.
    auto* label = qobject_cast<ShrinkingLabel*>(UiTest::child<Label>(badge, "label"));
    if (fullSize && label)
        QCOMPARE(label->shownFont(), label->font());
}

QImage TestWidgets::renderBadge(DataView* badge, const QSize& size)
{
    // The dark red host stands in for the screen behind the badge, so transparent or rounded parts
    // of the badge show a colour unlike the badge's own. At 200 by 60 it holds a badge placed at
    // (10, 10) up to 190 by 50, and the grab is cut to the host.
    auto* host = new QWidget(m_screen);
    host->setAutoFillBackground(true);
    QPalette p = host->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x20, 0x20));
    host->setPalette(p);
    host->setGeometry(0, 0, 200, 60);
    badge->setParent(host);
    badge->setGeometry(QRect(QPoint(10, 10), size));
    host->show();
    // Lets the show and the new geometry take effect before the grab.
    QCoreApplication::processEvents();
    // Converting to RGB32 drops alpha, so the colour checks compare opaque values.
    return host->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestWidgets::badgeStylesLook_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("game") << int(DataView::Style::Game);
    QTest::newRow("nav bar") << int(DataView::Style::NavBar);
}

void TestWidgets::badgeStylesLook()
{
    QFETCH(int, style);
    const QColor host(0x80, 0x20, 0x20);
    auto* badge = new DataView(DataType::money, DataView::Style(style));
    // 154000 is above 100,000, so the badge shows the short K form.
    badge->setValue(154000);
    if (DataView::Style(style) == DataView::Style::Game) {
        const QImage image = renderBadge(badge, QSize(160, 42));
        // A 30-point dark pill under the 42-point icon: above the pill, to
        // the right of the icon, the host shows.
        QVERIFY(closeTo(image.pixelColor(10 + 125, 10 + 21), QColor(0x11, 0x13, 0x1D)));
        QVERIFY(closeTo(image.pixelColor(10 + 100, 10 + 2), host));
        auto* label = UiTest::child<Label>(badge, "label");
        QVERIFY(label);
        QCOMPARE(label->x(), 41);
        QCOMPARE(label->font(), Fonts::extraBold(20));
        // More than 20 pixels near the amount's green must fall inside the label's rectangle,
        // moved by the badge's 10-point offset in the host.
        QVERIFY(pixelsLike(image, label->geometry().translated(10, 10), QColor(0xB8, 0xE9, 0x86)) > 20);
    } else {
        const QImage image = renderBadge(badge, badge->sizeHint());
        // A quarter of 0x1D1F3A over the host, with a square bottom-left
        // corner and rounded others.
        const QColor tinted((0x1D + 3 * 0x80) / 4, (0x1F + 3 * 0x20) / 4, (0x3A + 3 * 0x20) / 4);
        // (1, 38) lies in the bottom-left corner, which is square, so the tint reaches it. (1, 1)
        // lies outside the rounded top-left corner, so the host shows there.
        QVERIFY(closeTo(image.pixelColor(10 + 1, 10 + 38), tinted));
        QVERIFY(closeTo(image.pixelColor(10 + 1, 10 + 1), host));
        auto* label = UiTest::child<Label>(badge, "label");
        QVERIFY(label);
        QCOMPARE(label->x(), 10 + 26 + 8);
        QCOMPARE(label->font(), Fonts::bold(18));
        QVERIFY(pixelsLike(image, label->geometry().translated(10, 10), Qt::white) > 20);
    }
}

void TestWidgets::navBarReportsTheBackTap()
{
    auto* bar = new UINavBar(m_screen);
    // A full-width bar, 390 by 76, shown on the screen so taps reach it.
    bar->setGeometry(0, 0, 390, 76);
    bar->setMoney(250000);
    bar->show();
    QSignalSpy back(bar, &UINavBar::backTapped);
    auto* badge = UiTest::child<DataView>(bar, "view_money");
    auto* button = UiTest::child<QWidget>(bar, "button_back");
    QVERIFY(badge && button);
    QCOMPARE(badge->text(), QStringLiteral("$250K"));
    // QRect::right() is inclusive, so a right edge of 373 leaves the badge 16 points from the
    // bar's right end.
    QCOMPARE(badge->geometry().right(), 390 - 16 - 1);
    // A tap on the badge must not count as going back. Only the tap on the button emits
    // backTapped, and it emits it once.
    UiTest::tapAt(m_window.get(), UiTest::centreOf(badge));
    QCOMPARE(back.count(), 0);
    UiTest::tapAt(m_window.get(), UiTest::centreOf(button));
    QCOMPARE(back.count(), 1);
}

// --- The list -------------------------------------------------------------

TableView* TestWidgets::makeList(Qt::Orientation orientation, TableView* list)
{
    // Builds a plain list, or adopts one the caller made, such as a subclass or a list given an
    // offset beforehand, and parents it to the screen.
    if (!list)
        list = new TableView(orientation, m_screen);
    else
        list->setParent(m_screen);
    // Vertical: the whole window; sideways: a 100-point strip.
    list->setGeometry(orientation == Qt::Vertical ? QRect(0, 0, 390, 844) : QRect(0, 200, 390, 100));
    // The row count and length callbacks are fixed: 30 rows, each 60 points whatever the
    // arguments. Cells are named row_N so tests can match a cell with its row.
    list->setNumberOfRows([] { return rowCount; });
    list->setLengthForRow([](int, int) { return rowLength; });
    list->setCellForRow([](int row) {
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("row_%1").arg(row));
        return cell;
    });
    list->show();
    // Rows are built here, after the callbacks are set.
    list->reloadData();
    return list;
}

void TestWidgets::listLaysRowsAlong_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<QRect>("third");
    // Thickness 0 makes rows span the whole cross axis. Otherwise rows are centred: (390 - 300) /
    // 2 = 45 for the thin vertical list and (100 - 84) / 2 = 8 for the sideways strip. Row 2
    // starts 14 + 2 * 60 = 134 along.
    QTest::newRow("vertical, full width")
        << Qt::Vertical << 0 << QRect(0, inset + 2 * rowLength, 390, rowLength);
    QTest::newRow("vertical, thin") << Qt::Vertical << 300
                                    << QRect(45, inset + 2 * rowLength, 300, rowLength);
    QTest::newRow("sideways, full height")
        << Qt::Horizontal << 0 << QRect(inset + 2 * rowLength, 0, rowLength, 100);
    QTest::newRow("sideways, centred")
        << Qt::Horizontal << 84 << QRect(inset + 2 * rowLength, 8, rowLength, 84);
}

void TestWidgets::listLaysRowsAlong()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, thickness);
    QFETCH(QRect, third);
    TableView* list = makeList(orientation);
    list->setRowThickness(thickness);
    list->setContentInsets(inset, inset);
    QCOMPARE(list->orientation(), orientation);
    QCOMPARE(list->rowCount(), rowCount);
    QCOMPARE(list->contentLength(), inset + rowCount * rowLength + inset);
    QCOMPARE(list->cellForRowAt(2)->geometry(), third);
    // Asking for a row past the last gives no cell.
    QCOMPARE(list->cellForRowAt(rowCount), nullptr);
    const int viewport = orientation == Qt::Vertical ? 844 : 390;
    // The furthest offset is the content less the viewport: 1828 - 844 = 984 vertically, and 1828
    // - 390 = 1438 sideways.
    QCOMPARE(list->maximumContentOffset(), list->contentLength() - viewport);
}

void TestWidgets::listSelectsOnTapNotOnDrag_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::newRow("vertical") << Qt::Vertical;
    QTest::newRow("sideways") << Qt::Horizontal;
}

void TestWidgets::listSelectsOnTapNotOnDrag()
{
    QFETCH(Qt::Orientation, orientation);
    TableView* list = makeList(orientation);
    QList<int> selected;
    QList<QPair<int, bool>> highlights;
    QList<int> offsets;
    connect(list, &TableView::rowSelected, this, [&](int row) { selected << row; });
    connect(list, &TableView::rowHighlighted, this, [&](int row, bool on) { highlights.append({row, on}); });
    connect(list, &TableView::scrolled, this, [&](int offset) { offsets << offset; });
    const bool vertical = orientation == Qt::Vertical;
    // Turns a position along the list into a window point. The vertical list fills the window, so
    // x 100 is on it; the sideways strip spans y 200 to 300, so y 250 is its middle.
    auto at = [&](int along) { return vertical ? QPoint(100, along) : QPoint(along, 250); };

    // With no insets, row 2 spans 120 to 179, so a tap at 130 lands in it. The row must be
    // highlighted, unhighlighted and selected exactly once.
    UiTest::tapAt(m_window.get(), at(2 * rowLength + 10));
    QCOMPARE(selected, QList<int>{2});
    QCOMPARE(highlights, (QList<QPair<int, bool>>{{2, true}, {2, false}}));

    // Dragging from 300 to 100 moves the content by exactly 200, with no snap in a plain list, and
    // selects nothing.
    UiTest::dragFrom(m_window.get(), at(300), at(100));
    QCOMPARE(selected, QList<int>{2});
    QCOMPARE(list->contentOffset(), 200);
    QCOMPARE(offsets.last(), 200);
    // The press at 300 falls in row 5, which spans 300 to 359.
    QCOMPARE(highlights.last(), qMakePair(5, false)); // the drag took the row's highlight away

    highlights.clear();
    // With selection off, a tap must neither select nor highlight.
    list->setAllowsSelection(false);
    UiTest::tapAt(m_window.get(), at(2 * rowLength + 10));
    QCOMPARE(selected, QList<int>{2});
    QVERIFY(!highlights.contains(qMakePair(2, true)));
}

void TestWidgets::listBuildsEveryRowAfresh_data()
{
    // Uses the same two orientations as listSelectsOnTapNotOnDrag.
    listSelectsOnTapNotOnDrag_data();
}

void TestWidgets::listBuildsEveryRowAfresh()
{
    QFETCH(Qt::Orientation, orientation);
    TableView* list = makeList(orientation);
    QList<int> shown;
    // Called for each row with the cell the factory built, checked by its name.
    list->setWillDisplayCell([&](int row, QWidget* cell) {
        QCOMPARE(cell->objectName(), QStringLiteral("row_%1").arg(row));
        shown << row;
    });
    // A QPointer becomes null once its widget is deleted, which is how the test sees the old cell
    // go.
    QPointer<QWidget> old = list->cellForRowAt(0);
    list->reloadData();
    // reloadData displays all 30 rows, not only the ones that fit in the viewport.
    QCOMPARE(shown.size(), rowCount);
    QVERIFY(list->cellForRowAt(0) != old);
    // The replaced cell is only deleted once deferred deletions run, so the pointer is null only
    // after this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
}

void TestWidgets::listOffsetHoldsAndAnimates_data()
{
    listSelectsOnTapNotOnDrag_data();
}

void TestWidgets::listOffsetHoldsAndAnimates()
{
    QFETCH(Qt::Orientation, orientation);
    auto* list = new TableView(orientation, m_screen);
    // Put in place before it has rows or a size: the offset waits for them.
    list->setContentOffset(500, false);
    QCOMPARE(list->contentOffset(), 0);
    makeList(orientation, list);
    QCOMPARE(list->contentOffset(), 500);

    list->setContentOffset(100, true);
    // Half the scroll duration on the manual clock must leave the offset strictly between the
    // start and the target.
    UiTest::advance(TableView::scrollSeconds / 2);
    QVERIFY2(list->contentOffset() > 100 && list->contentOffset() < 500,
             qPrintable(QString::number(list->contentOffset())));
    UiTest::settle();
    QCOMPARE(list->contentOffset(), 100);

    // An offset beyond the end is clamped to maximumContentOffset().
    list->setContentOffset(1'000'000, false);
    QCOMPARE(list->contentOffset(), list->maximumContentOffset());

    list->scrollToRow(5);
    // Without insets, row 5 starts at 5 * 60 = 300.
    QCOMPARE(list->contentOffset(), 5 * rowLength);
    list->setContentInsets(inset, inset);
    list->scrollToRow(5, true);
    UiTest::settle();
    QCOMPARE(list->contentOffset(), 5 * rowLength); // just inside the inset

    // Someone else moving the list ends the hold: a new layout keeps it.
    list->setContentOffset(300, false);
    (orientation == Qt::Vertical ? list->verticalScrollBar() : list->horizontalScrollBar())->setValue(120);
    list->layoutRows();
    QCOMPARE(list->contentOffset(), 120);
}

void TestWidgets::listTakesTheWheel_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("from"); // the offset before; -1: the end
    QTest::addColumn<QPoint>("turn");
    QTest::addColumn<bool>("taken"); // false: passed on to whatever lies around the list
    QTest::addColumn<int>("to");
    // In angleDelta, one notch is 120 and a negative y means turning down. One notch moves the
    // list 60 points, a row's length.
    const QPoint down(0, -120), up(0, 120), right(-120, 0);
    QTest::newRow("down a list") << Qt::Vertical << true << 0 << down << true << 60;
    QTest::newRow("sideways over a list") << Qt::Vertical << true << 60 << right << false << 60;
    QTest::newRow("a list that does not scroll") << Qt::Vertical << false << 60 << down << false << 60;
    QTest::newRow("sideways over a sideways list") << Qt::Horizontal << true << 0 << right << true << 60;
    // A mouse's plain wheel moves a sideways list too, as far as it goes.
    QTest::newRow("down over a sideways list") << Qt::Horizontal << true << 0 << down << true << 60;
    QTest::newRow("up over a sideways list") << Qt::Horizontal << true << 120 << up << true << 60;
    // At the limit in the wheel's direction the event is not taken, so whatever surrounds the list
    // can scroll instead.
    QTest::newRow("up at its start") << Qt::Horizontal << true << 0 << up << false << 0;
    QTest::newRow("down at its end") << Qt::Horizontal << true << -1 << down << false << -1;
    QTest::newRow("a sideways list that does not scroll")
        << Qt::Horizontal << false << 60 << down << false << 60;
}

void TestWidgets::listTakesTheWheel()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, scrolls);
    QFETCH(int, from);
    QFETCH(QPoint, turn);
    QFETCH(bool, taken);
    QFETCH(int, to);
    TableView* list = makeList(orientation);
    const int end = list->maximumContentOffset();
    // There must be room for at least one notch, from 120 to the end.
    QVERIFY(end > 120);
    list->setContentOffset(from < 0 ? end : from, false);
    // Scrolling is switched off after the offset is placed, so the offset is set either way and
    // only the wheel is refused.
    list->setScrollEnabled(scrolls);
    // Where a real wheel over a row ends up after the row and the content
    // pass it on (a wheel event sent by hand is not passed on).
    QCOMPARE(UiTest::turnWheel(list->viewport(), QPointF(10, 10), turn), taken);
    QCOMPARE(list->contentOffset(), to < 0 ? end : to);
}

void TestWidgets::sidewaysListHandsUpAndDownDragsToItsList()
{
    TableView* outer = makeList(Qt::Vertical);
    TableView* inner = nullptr;
    // Row 1 hosts a sideways list of 100-point rows filling its 390 by 60 cell. inner is captured
    // by reference and set while outer->reloadData builds the cells.
    outer->setCellForRow([&inner](int row) -> QWidget* {
        if (row != 1)
            return new QWidget;
        auto* holder = new QWidget;
        inner = new TableView(Qt::Horizontal, holder);
        inner->setGeometry(0, 0, 390, rowLength);
        inner->setNumberOfRows([] { return rowCount; });
        inner->setLengthForRow([](int, int) { return 100; });
        inner->reloadData();
        return holder;
    });
    outer->reloadData();
    QVERIFY(inner);
    QList<int> selected;
    connect(inner, &TableView::rowSelected, this, [&](int row) { selected << row; });
    const QPoint onInner = UiTest::centreOf(inner);

    // A vertical drag of 40 that starts on the inner list must move the outer list and leave the
    // inner one where it was.
    UiTest::dragFrom(m_window.get(), onInner, onInner - QPoint(0, 40));
    QCOMPARE(outer->contentOffset(), 40);
    QCOMPARE(inner->contentOffset(), 0);

    // The outer list has scrolled by 40, so the inner list's centre in the window has moved and is
    // read again.
    const QPoint onInnerNow = UiTest::centreOf(inner);
    UiTest::dragFrom(m_window.get(), onInnerNow, onInnerNow - QPoint(150, 0));
    QCOMPARE(inner->contentOffset(), 150);
    QCOMPARE(outer->contentOffset(), 40);
    // Neither drag may select a row in the inner list.
    QVERIFY(selected.isEmpty());

    // At offset 150, row 3 spans 300 to 399 in the inner content, so it shows at x 150 to 249 and
    // is tappable.
    UiTest::tapAt(m_window.get(), UiTest::centreOf(inner->cellForRowAt(3)));
    QCOMPARE(selected, QList<int>{3});
}

void TestWidgets::releasedDragComesToRestWhereTheListSays()
{
    // Created without a parent; makeList parents it to the screen and fills in rows.
    auto* list = new HundredsList(Qt::Horizontal);
    makeList(Qt::Horizontal, list);
    // A 130-point drag to the left across the middle of the strip, starting from offset 0.
    UiTest::dragFrom(m_window.get(), QPoint(300, 250), QPoint(170, 250));
    QCOMPARE(list->asked, (QList<QPair<int, int>>{{130, 0}}));
    QCOMPARE(list->contentOffset(), 130); // let go here, then it glides
    UiTest::settle();
    // The glide ends where restingOffset said: (130 + 50) / 100 * 100 = 100.
    QCOMPARE(list->contentOffset(), 100);

    // A tap is no drag: nothing to settle.
    UiTest::tapAt(m_window.get(), QPoint(300, 250));
    QCOMPARE(list->asked.size(), 1);
}

// --- The carousel and its dots ----------------------------------------------

CarouselView* TestWidgets::makeCarousel(int items)
{
    // A 390 by 342 carousel at y 200, with 20 points of inset before the cards and 100 after. 20 +
    // 5 * 270 + 100 = 1470 points of content, so the furthest offset is 1470 - 390 = 1080.
    auto* carousel = new CarouselView(m_screen);
    carousel->setGeometry(0, 200, 390, 342);
    carousel->setContentInsets(20, 100);
    carousel->setNumberOfRows([items] { return items; });
    carousel->setCellForRow([](int row) {
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("card_%1").arg(row));
        return cell;
    });
    carousel->setItemLength(270);
    carousel->show();
    return carousel;
}

void TestWidgets::carouselNearestStart_data()
{
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<int>("proposed");
    QTest::addColumn<int>("rest"); // -1: none, the list stays

    // The starts are 255 apart. The midpoint of 20 and 275 is 147.5, so 147 goes to the first
    // start and 148 to the second.
    const QList<int> cards{20, 275, 530, 785};
    QTest::newRow("let go at the left end") << cards << 0 << 20;
    QTest::newRow("nearer the second") << cards << 300 << 275;
    QTest::newRow("just before half-way") << cards << 147 << 20;
    QTest::newRow("just past half-way") << cards << 148 << 275;
    // At an exact tie, 50 between 0 and 100, the earlier start wins.
    QTest::newRow("a tie goes to the earlier") << QList<int>{0, 100} << 50 << 0;
    QTest::newRow("far past the last") << cards << 100000 << 785;
    QTest::newRow("before the first") << cards << -500 << 20;
    QTest::newRow("one item") << QList<int>{20} << 9000 << 20;
    // An empty list of starts gives no value.
    QTest::newRow("no items") << QList<int>{} << 300 << -1;
    // Far apart, a distance must not wrap into a near one.
    QTest::newRow("extremes") << QList<int>{std::numeric_limits<int>::min(), 0}
                              << std::numeric_limits<int>::max() << 0;
}

void TestWidgets::carouselNearestStart()
{
    QFETCH(QList<int>, starts);
    QFETCH(int, proposed);
    QFETCH(int, rest);
    const std::optional<int> nearest = CarouselView::nearestStart(starts, proposed);
    QCOMPARE(nearest.has_value(), rest != -1);
    if (nearest)
        QCOMPARE(*nearest, rest);
}

void TestWidgets::carouselPageAt_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("page");

    // The page is offset / width rounded to the nearest whole number with halves going up. 134 /
    // 270 gives 0, 135 / 270 gives exactly half and so 1, and 560 / 270 gives 2.
    QTest::newRow("first") << 0 << 270 << 5 << 0;
    QTest::newRow("the first card's snap") << 20 << 270 << 5 << 0;
    QTest::newRow("just before half") << 134 << 270 << 5 << 0;
    QTest::newRow("half rounds up") << 135 << 270 << 5 << 1;
    QTest::newRow("third") << 560 << 270 << 5 << 2;
    QTest::newRow("at the end of the content") << 1080 << 270 << 5 << 4;
    // Pages are clamped to 0 through count - 1. A width of 0 or less, or a count of 0, gives page
    // 0.
    QTest::newRow("beyond the last") << 99999 << 270 << 5 << 4;
    QTest::newRow("negative") << -400 << 270 << 5 << 0;
    QTest::newRow("zero width divides nothing") << 560 << 0 << 5 << 0;
    QTest::newRow("negative width") << 560 << -270 << 5 << 0;
    QTest::newRow("no pages") << 560 << 270 << 0 << 0;
    // INT_MAX / 1 is clamped to the last of three pages, 2.
    QTest::newRow("huge offset") << std::numeric_limits<int>::max() << 1 << 3 << 2;
}

void TestWidgets::carouselPageAt()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(int, count);
    QFETCH(int, page);
    QCOMPARE(CarouselView::pageAt(offset, width, count), page);
}

void TestWidgets::carouselSnapsToTheNearestCard_data()
{
    QTest::addColumn<int>("dragBy"); // to the left, in points
    QTest::addColumn<int>("rest");
    QTest::addColumn<int>("page");

    // Cards start at 20, 290, 560, 830 and 1100 in the content; the content
    // ends at 1470, so the list goes no further than 1080.
    QTest::newRow("a short drag back to the first") << 60 << 20 << 0;
    QTest::newRow("past half a card") << 200 << 290 << 1;
    QTest::newRow("two cards") << 530 << 560 << 2;
    // 1300 is past the furthest offset, so the list stops at 1080, 20 points short of the last
    // card's start at 1100.
    QTest::newRow("to the end: the last card stops 20 in") << 1300 << 1080 << 4;
}

void TestWidgets::carouselSnapsToTheNearestCard()
{
    QFETCH(int, dragBy);
    QFETCH(int, rest);
    QFETCH(int, page);
    CarouselView* carousel = makeCarousel();
    QSignalSpy pages(carousel, &CarouselView::currentPageChanged);
    // Card 1 starts at 20 + 270 = 290 and fills the carousel's 342-point height.
    QCOMPARE(carousel->cellForRowAt(1)->geometry(), QRect(290, 0, 270, 342));
    QCOMPARE(carousel->maximumContentOffset(), 1080);

    // Several drags where one is too long for the window.
    int left = dragBy;
    // A drag from x 340 can reach at most 340 points left inside the window, so the distance is
    // split into steps of at most 300. settle after each step means every step snaps before the
    // next. For 530: 300 snaps to 290, then 290 + 230 = 520 snaps to 560.
    while (left > 0) {
        const int step = std::min(left, 300);
        UiTest::dragFrom(m_window.get(), QPoint(340, 350), QPoint(340 - step, 350));
        left -= step;
        UiTest::settle();
    }
    QCOMPARE(carousel->contentOffset(), rest);
    QCOMPARE(carousel->currentPage(), page);
    // The current page starts at 0, so only a move to a later page is sure to emit
    // currentPageChanged.
    if (page > 0) {
        QVERIFY(!pages.isEmpty());
        QCOMPARE(pages.last().at(0).toInt(), page);
    }
    // The card it rests on lies at the list's left edge (the last one 20 in).
    const int expectedLeft = page == 4 ? 20 : 0;
    QCOMPARE(carousel->cellForRowAt(page)->mapTo(carousel, QPoint(0, 0)).x(), expectedLeft);
}

void TestWidgets::carouselWithoutItemsStays()
{
    CarouselView* carousel = makeCarousel(0);
    // Zero cards plus 900 points of end inset make 900 points of content, 510 more than the
    // window, so the carousel can be dragged.
    carousel->setContentInsets(0, 900); // room to drag through
    carousel->reloadData();
    QSignalSpy pages(carousel, &CarouselView::currentPageChanged);
    UiTest::dragFrom(m_window.get(), QPoint(340, 350), QPoint(200, 350));
    const int released = carousel->contentOffset();
    // The drag moved the content by 340 - 200 = 140.
    QCOMPARE(released, 140);
    UiTest::settle();
    // With no card starts there is nowhere to snap, so the list stays where it was released and no
    // page change is emitted.
    QCOMPARE(carousel->contentOffset(), released);
    QCOMPARE(carousel->currentPage(), 0);
    QCOMPARE(pages.size(), 0);
}

void TestWidgets::pageControlDots_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("current");
    QTest::newRow("five, the first") << 5 << 0;
    QTest::newRow("five, the last") << 5 << 4;
    QTest::newRow("one") << 1 << 0;
    // A current page beyond the count must leave every dot in the off colour.
    QTest::newRow("current beyond the pages") << 3 << 7;
    QTest::newRow("none") << 0 << 0;
}

void TestWidgets::pageControlDots()
{
    QFETCH(int, pages);
    QFETCH(int, current);
    const QColor on = QColor(0x34, 0x72, 0xFF);
    const QColor off = QColor(0x4A, 0x4A, 0x4A);
    auto* dots = new PageControl(m_screen);
    dots->setNumberOfPages(pages);
    dots->setCurrentPage(current);
    dots->setCurrentPageIndicatorColor(on);
    dots->setPageIndicatorColor(off);
    const QSize hint = dots->sizeHint();
    // Each dot is 7 points, with 9 between dots and 9 on each side. Five pages give 35 + 36 + 18 =
    // 89, and none give 18.
    QCOMPARE(hint.width(), (pages > 0 ? pages * 7 + (pages - 1) * 9 : 0) + 18);
    dots->setGeometry(QRect(QPoint(100, 400), hint));
    dots->show();

    // Rendering into a black image keeps every undrawn pixel black.
    QImage image(hint, QImage::Format_ARGB32);
    image.fill(Qt::black);
    dots->render(&image);
    // A page past the last has an empty dot rectangle.
    QCOMPARE(dots->dotRect(pages), QRect());
    for (int page = 0; page < pages; ++page) {
        const QRect dot = dots->dotRect(page);
        QCOMPARE(dot.size(), QSize(7, 7));
        // Dots repeat every 16 points, 7 for the dot and 9 for the gap, starting 9 points in.
        QCOMPARE(dot.left(), 9 + page * 16);
        QCOMPARE(image.pixelColor(dot.center()), page == current ? on : off);
    }
    // Between two dots, nothing is drawn.
    if (pages > 1)
        QCOMPARE(image.pixelColor(dots->dotRect(0).right() + 4, hint.height() / 2), QColor(Qt::black));
    // Dots show; they take no taps, which go to what lies beneath.
    QVERIFY(dots->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Creates the application object and runs every slot. The .moc include is needed because this
// Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
