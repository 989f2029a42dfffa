/*
 * Qt Test suite for the plan screens' widgets: the upgrade button, the appearance, material and
 * colour choice cells, and the shake animation. One GameWindow is built from a one-passage story
 * in initTestCase, opened before each test and closed after it, and every widget under test is
 * parented to its window. Button tests first write money, purchased money and the chosen card into
 * the shared StorageManager, then pass BankRules::quote into configure, so each data row fixes the
 * state both of them read. Animated checks move time with UiTest::advance or run it out with
 * UiTest::settle, then read alpha or transform values and sample pixels from grabbed or saved
 * screenshots.
 */
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/AppearanceOptionCell.h"
#include "bank/ColorChoiceCell.h"
#include "bank/MaterialChoiceCell.h"
#include "bank/Shake.h"
#include "bank/UIUpgradeButton.h"
#include "core/BankRules.h"
#include "core/StorageManager.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"

#include <QtTest>

#include <memory>

namespace {

// Raw string literal for a single passage with an empty link list; it is the only input the
// GameWindow constructor gets here.
const char* story = R"([{"name": "Start", "text": "The bank.", "links": []}])";

// Goes through Strings::localized, so title checks match whatever the current locale returns for a
// key rather than fixed English.
QString text(const char* key)
{
    return Strings::localized(QString::fromLatin1(key));
}

// Maps the data tables' "-" to std::nullopt, so a row can mean "no chosen card"; any other text is
// kept, e.g. "gold-white" becomes optional("gold-white").
std::optional<QString> stored(const QString& value)
{
    return value == QLatin1String("-") ? std::nullopt : std::optional<QString>(value);
}

} // namespace

/// The plan screens' parts: the upgrade button, the choice cells and the
/// shake.
class TestPlansParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void upgradeButton_data();
    void upgradeButton();
    void upgradeButtonShowsThePriceCharged_data();
    void upgradeButtonShowsThePriceCharged();
    void upgradeButtonColours_data();
    void upgradeButtonColours();
    void upgradeButtonAfterAnotherCard();
    void titleCells();
    void colourCell_data();
    void colourCell();
    void colourCellReuse();
    void shake_data();
    void shake();
    void shakeAgainStartsOver();
    void rendersParts();

private:
    // Created once and kept for the whole run; each test only parents its widgets to the window,
    // and cleanup closes it again.
    std::unique_ptr<GameWindow> m_stage;
};

void TestPlansParts::initTestCase()
{
    // Built once rather than per test; init and cleanup only open and close the same stage.
    m_stage = std::make_unique<GameWindow>(story);
}

void TestPlansParts::init()
{
    m_stage->open();
}

void TestPlansParts::cleanup()
{
    m_stage->close();
}

// Each row gives the card to configure, the stored chosen card, storage money and purchased money,
// whether ads are offered, and the expected title, price text and line alpha.
void TestPlansParts::upgradeButton_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<bool>("showsAds");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("price"); // "-": no price line
    QTest::addColumn<qreal>("alpha");

    // "classic short" and "classic equal" differ only in purchased money, 400 against 500, and
    // this moves the alpha from 0.5 to 1.0 while money stays at 1000.
    QTest::newRow("classic short") << "classic-blue"
                                   << "-" << qint64(1000) << qint64(400) << false << "UPGRADE TO CLASSIC"
                                   << "for $1,500" << 0.5;
    QTest::newRow("classic equal") << "classic-blue"
                                   << "-" << qint64(1000) << qint64(500) << false << "UPGRADE TO CLASSIC"
                                   << "for $1,500" << 1.0;
    // The held card's limit is no money.
    QTest::newRow("limit not counted")
        << "platinum-dark"
        << "gold-rose" << qint64(9000) << qint64(0) << false << "UPGRADE TO PLATINUM"
        << "for $10,000" << 0.5;
    // With ads on, the price line gains the ads alternative after the dollar amount.
    QTest::newRow("private with ads") << "private-light"
                                      << "-" << qint64(0) << qint64(0) << true << "UPGRADE TO PRIVATE BANKING"
                                      << "for $250,000 or 150 ads" << 1.0;
    // A chosen card in the same tier turns the button into "Customize" with no price line; the
    // next row shows this holds with ads on too.
    QTest::newRow("held gold") << "gold-gold"
                               << "gold-white" << qint64(0) << qint64(0) << false << "Customize"
                               << "-" << 1.0;
    QTest::newRow("held gold with ads") << "gold-rose"
                                        << "gold-rose" << qint64(0) << qint64(0) << true << "Customize"
                                        << "-" << 1.0;
    // Nobody holds the Classic tier: a stored Classic card is still sold.
    QTest::newRow("classic over classic")
        << "classic-blue"
        << "classic-red" << qint64(5000) << qint64(0) << false << "UPGRADE TO CLASSIC"
        << "for $1,500" << 1.0;
    // A held Gold card does not block a higher tier: Platinum is still sold, with its ads
    // alternative.
    QTest::newRow("gold held, platinum")
        << "platinum-gray"
        << "gold-white" << qint64(0) << qint64(0) << true << "UPGRADE TO PLATINUM"
        << "for $10,000 or 35 ads" << 1.0;
}

void TestPlansParts::upgradeButton()
{
    QFETCH(QString, card);
    QFETCH(QString, chosen);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(bool, showsAds);
    QFETCH(QString, title);
    QFETCH(QString, price);
    QFETCH(qreal, alpha);

    // Storage is written before BankRules::quote and configure run, so both see this row's state.
    StorageManager& s = StorageManager::shared();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    s.setChosenCard(stored(chosen));
    const Card c = *Card::fromId(card);
    UIUpgradeButton button(m_stage->window());
    button.setGeometry(20, 100, 350, 70);
    button.show();
    button.configure(c, BankRules::quote(c), showsAds);

    QCOMPARE(button.title(), title);
    QCOMPARE(UiTest::child<Label>(&button, "label_title")->text(), title);
    // A "-" in the price column means the price line must be hidden; otherwise its text must match
    // exactly.
    QCOMPARE(button.showsPrice(), price != QLatin1String("-"));
    if (button.showsPrice())
        QCOMPARE(button.priceText(), price);
    QCOMPARE(button.linesAlpha(), alpha);
    // Alpha is checked both through the button's accessor and on the price label itself, so the
    // stored value and the widget agree.
    QCOMPARE(ui::alpha(UiTest::child<Label>(&button, "label_price")), alpha);
    QCOMPARE(button.colors(), (QList<QColor>{Color::hex(c.colors()[0]), Color::hex(c.colors()[1])}));
    // The fill is the card's gradient, top to bottom.
    const QImage shot = button.grab().toImage();
    const QColor top = shot.pixelColor(shot.width() / 2, 3);
    const QColor bottom = shot.pixelColor(shot.width() / 2, shot.height() - 4);
    QVERIFY2(std::abs(top.red() - Color::hex(c.colors()[0]).red()) < 24, qPrintable(top.name()));
    QVERIFY2(std::abs(bottom.red() - Color::hex(c.colors()[1]).red()) < 24, qPrintable(bottom.name()));
}

void TestPlansParts::upgradeButtonShowsThePriceCharged_data()
{
    QTest::addColumn<QString>("card");
    for (const char* id : {"classic-blue", "gold-white", "platinum-dark", "black-dark", "private-light"})
        QTest::newRow(id) << QString::fromLatin1(id);
}

void TestPlansParts::upgradeButtonShowsThePriceCharged()
{
    // The price line is a fixed text per tier; taking the card charges the
    // tier's price: the two must be the same amount.
    QFETCH(QString, card);
    // One million covers every price in upgradeButton_data, the largest being $250,000, so the
    // take always ends in a purchase.
    StorageManager& s = StorageManager::shared();
    s.setMoney(1'000'000);
    s.setPurchasedMoney(0);
    s.setChosenCard(std::nullopt);
    const Card c = *Card::fromId(card);
    UIUpgradeButton button(m_stage->window());
    button.configure(c, BankRules::quote(c), false);
    // Pulls the first dollar amount from the price text, e.g. "for $10,000 or 35 ads" captures
    // "10,000", which becomes 10000 once the commas are removed.
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("\\$([0-9,]+)")).match(button.priceText());
    QVERIFY2(shown.hasMatch(), qPrintable(button.priceText()));
    const qint64 shownPrice = shown.captured(1).remove(QLatin1Char(',')).toLongLong();

    // takeOnPlans must report Purchased, store the card as chosen, and lower money by exactly the
    // amount the button showed.
    QCOMPARE(int(BankRules::takeOnPlans(c).outcome), int(BankRules::Take::Outcome::Purchased));
    QCOMPARE(s.chosenCard(), std::optional<QString>(card));
    QCOMPARE(1'000'000 - s.money(), shownPrice);
}

void TestPlansParts::upgradeButtonColours_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QColor>("title");
    QTest::addColumn<QColor>("price");

    const QColor white(Qt::white);
    QTest::newRow("classic") << "classic-green" << white << Color::hex(0xFFDE74);
    QTest::newRow("gold white") << "gold-white" << white << Color::hex(0xEED173);
    QTest::newRow("gold rose") << "gold-rose" << Color::hex(0x7E4F4D) << Color::hex(0x9B716F);
    QTest::newRow("gold gold") << "gold-gold" << white << Color::hex(0x584812);
    QTest::newRow("platinum dark") << "platinum-dark" << white << Color::hex(0x8F8F8F);
    QTest::newRow("platinum light") << "platinum-light" << Color::hex(0x203956) << Color::hex(0x39495D);
    QTest::newRow("platinum gray") << "platinum-gray" << Color::hex(0x837A7A) << Color::hex(0x817B7B);
    QTest::newRow("black") << "black-deepBlue" << white << Color::hex(0xFFDE74);
    QTest::newRow("private dark") << "private-dark" << white << Color::hex(0xFFDE74);
    QTest::newRow("private gold") << "private-gold" << white << Color::hex(0xFFDE74);
}

void TestPlansParts::upgradeButtonColours()
{
    QFETCH(QString, card);
    QFETCH(QColor, title);
    QFETCH(QColor, price);
    // textColours is static and depends on the card alone, so no widget is needed for these rows.
    const UIUpgradeButton::TextColours colours = UIUpgradeButton::textColours(*Card::fromId(card));
    QCOMPARE(colours.title, title);
    QCOMPARE(colours.price, price);
}

void TestPlansParts::upgradeButtonAfterAnotherCard()
{
    // One button configured twice: the second configure must replace the first card's label
    // colours instead of keeping them.
    UIUpgradeButton button(m_stage->window());
    button.setGeometry(20, 100, 350, 70);
    button.show();
    const Card rose = Cards::Gold::rose;
    button.configure(rose, BankRules::quote(rose), false);
    const Card classic = Cards::Classic::blue;
    button.configure(classic, BankRules::quote(classic), false);
    // After gold-rose, which has a tinted title, Classic's labels must show the white title and
    // price colour given in upgradeButtonColours_data.
    QCOMPARE(UiTest::child<Label>(&button, "label_title")->textColor(), QColor(Qt::white));
    QCOMPARE(UiTest::child<Label>(&button, "label_price")->textColor(), Color::hex(0xFFDE74));

    // The white Private card: its lines must stand out from the white fill.
    const Card light = Cards::Private::light;
    button.configure(light, BankRules::quote(light), true);
    const UIUpgradeButton::TextColours colours = UIUpgradeButton::textColours(light);
    // QColor::lightness runs 0 to 255; both lines must stay under 140.
    for (const QColor& line : {colours.title, colours.price})
        QVERIFY2(line.lightness() < 140, qPrintable(line.name()));
    // The saved screenshot is scanned along one row 8 px above the middle, and at least one pixel
    // there must be darker than 140.
    const QImage shot(UiTest::saveScreenshot(&button, QStringLiteral("plans-upgrade-private-light")));
    int dark = 0;
    for (int x = 0; x < shot.width(); ++x)
        dark += shot.pixelColor(x, shot.height() / 2 - 8).lightness() < 140 ? 1 : 0;
    QVERIFY2(dark > 0, "no readable title on the white card");
}

void TestPlansParts::titleCells()
{
    // Both cell types derive from ChoiceTitleCell; the first half checks that configure swaps the
    // localized title and the loop checks the shared fade.
    AppearanceOptionCell tab(m_stage->window());
    MaterialChoiceCell metal(m_stage->window());
    tab.configure(CardAppearance::material);
    metal.configure(CardMaterial::metal);
    QCOMPARE(tab.title(), text("material"));
    QCOMPARE(metal.title(), text("metal"));
    tab.configure(CardAppearance::color);
    metal.configure(CardMaterial::plastic);
    QCOMPARE(tab.title(), text("color"));
    QCOMPARE(metal.title(), text("plastic"));

    for (ChoiceTitleCell* cell :
         {static_cast<ChoiceTitleCell*>(&tab), static_cast<ChoiceTitleCell*>(&metal)}) {
        // New: white at half opacity until made active.
        QVERIFY(qAbs(cell->titleAlpha() - 0.5) < 0.01);
        cell->setActive(true);
        cell->updateActive();
        // Half the fade must leave alpha strictly between 0.5 and 1.0; a further full fade must
        // reach 1.0.
        UiTest::advance(ChoiceTitleCell::fadeSeconds / 2);
        QVERIFY(cell->titleAlpha() > 0.5 && cell->titleAlpha() < 1.0);
        UiTest::advance(ChoiceTitleCell::fadeSeconds);
        QVERIFY(qAbs(cell->titleAlpha() - 1.0) < 0.01);
        cell->setActive(false);
        cell->updateActive();
        // settle runs the fade back down to the end, so the inactive alpha of 0.5 is checked after
        // it finishes.
        UiTest::settle();
        QVERIFY(qAbs(cell->titleAlpha() - 0.5) < 0.01);
    }
}

void TestPlansParts::colourCell_data()
{
    // Expected background image name per card, compared exactly with backgroundImage().
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("image");

    QTest::newRow("gold gold") << "gold-gold"
                               << "images_cardBackground_goldMaterial";
    QTest::newRow("gold rose") << "gold-rose"
                               << "";
    QTest::newRow("private light") << "private-light"
                                   << "images_cardBackground_platinumLight";
    QTest::newRow("private dark") << "private-dark"
                                  << "images_cardBackground_platinumDark";
    QTest::newRow("private gold") << "private-gold"
                                  << "images_cardBackground_platinumGold";
    QTest::newRow("classic") << "classic-red"
                             << "";
    QTest::newRow("black") << "black-black"
                           << "";
}

void TestPlansParts::colourCell()
{
    QFETCH(QString, card);
    QFETCH(QString, image);
    const Card c = *Card::fromId(card);
    ColorChoiceCell cell(m_stage->window());
    cell.setGeometry(100, 100, 50, 50);
    cell.show();
    cell.configure(c);
    QCOMPARE(cell.backgroundImage(), image);
    QCOMPARE(cell.colors(), (QList<QColor>{Color::hex(c.colors()[0]), Color::hex(c.colors()[1])}));
    // The swatch is 40 points, centred; the ring is the whole cell.
    QCOMPARE(UiTest::child<QWidget>(&cell, "view_color")->geometry(), QRect(5, 5, 40, 40));
    QCOMPARE(UiTest::child<QWidget>(&cell, "view_chosen")->geometry(), QRect(0, 0, 50, 50));
    // The ring is hidden until the cell is selected; settle lets its fade finish at 1.0.
    QCOMPARE(cell.ringAlpha(), 0.0);
    cell.setHasBeenSelected(true);
    cell.updateSelection();
    UiTest::settle();
    QCOMPARE(cell.ringAlpha(), 1.0);
}

void TestPlansParts::colourCellReuse()
{
    ColorChoiceCell cell(m_stage->window());
    cell.setGeometry(100, 100, 50, 50);
    cell.configure(Cards::Private::gold);
    cell.setHasBeenSelected(true);
    cell.updateSelection();
    UiTest::settle();
    // prepareForReuse must clear both the ring and the background image.
    cell.prepareForReuse();
    QCOMPARE(cell.ringAlpha(), 0.0);
    QVERIFY(cell.backgroundImage().isEmpty());
    // A Classic swatch keeps what it has: after reuse, nothing.
    cell.configure(Cards::Classic::blue);
    QVERIFY(cell.backgroundImage().isEmpty());
    // Without reuse a Classic swatch would keep the metal: reuse is what clears it.
    cell.configure(Cards::Private::dark);
    cell.configure(Cards::Classic::green);
    QCOMPARE(cell.backgroundImage(), QStringLiteral("images_cardBackground_platinumDark"));
}

void TestPlansParts::shake_data()
{
    QTest::addColumn<double>("at");
    QTest::addColumn<double>("offset");

    // Nine keys spaced Shake::seconds / 8 apart, so key 8 falls at Shake::seconds with offset 0.
    const double step = Shake::seconds / 8;
    const double values[] = {-20, 20, -20, 20, -10, 10, -5, 5, 0};
    for (int i = 0; i < 9; ++i)
        QTest::addRow("key %d", i) << i * step << values[i];
    // Midpoints between two opposite keys expect 0, e.g. step / 2 lies between -20 and 20.
    QTest::newRow("between the first two") << step / 2 << 0.0;
    QTest::newRow("between -10 and 10") << 4.5 * step << 0.0;
}

void TestPlansParts::shake()
{
    QFETCH(double, at);
    QFETCH(double, offset);
    // offsetAt is compared exactly; the widget check below allows 10 of slack around the same
    // value.
    QCOMPARE(Shake::offsetAt(at), offset);

    // On a widget: the offset at that moment, and home after 0.6 s.
    QWidget target(m_stage->window());
    target.setGeometry(50, 50, 100, 40);
    Shake::shake(&target);
    // For the row at 0 it advances half a frame instead of zero, so the clock still moves.
    UiTest::advance(at > 0 ? at : Animator::frameSeconds / 2);
    QVERIFY2(std::abs(ui::transform(&target).dx() - offset) <= 10,
             qPrintable(QString::number(ui::transform(&target).dx())));
    // One more full duration must bring the transform back to 0, and the geometry must never
    // change: the shake moves the widget only through its transform.
    UiTest::advance(Shake::seconds);
    QCOMPARE(ui::transform(&target).dx(), 0.0);
    QCOMPARE(target.geometry(), QRect(50, 50, 100, 40));
}

void TestPlansParts::shakeAgainStartsOver()
{
    QWidget target(m_stage->window());
    Shake::shake(&target);
    // The second shake starts at 0.5 s, so the check at 0.8 s is 0.3 s into it, and the one at 1.2
    // s is 0.7 s into it, by which point it must have ended with dx back at 0.
    UiTest::advance(0.5);
    Shake::shake(&target);
    UiTest::advance(0.3);
    // Still shaking: 0.3 s into the second shake, not over with the first.
    QVERIFY(Animator::shared().isRunning(&target, QStringLiteral("shake")));
    UiTest::advance(0.4);
    QVERIFY(!Animator::shared().isRunning(&target, QStringLiteral("shake")));
    QCOMPARE(ui::transform(&target).dx(), 0.0);
}

void TestPlansParts::rendersParts()
{
    Window* window = m_stage->window();
    QList<UIUpgradeButton*> buttons;
    // Buttons are stacked 84 px apart: 70 px high plus a 14 px gap.
    int y = 20;
    const QList<Card> cards = {Cards::Classic::blue, Cards::Gold::rose, Cards::Platinum::light,
                               Cards::Black::black, Cards::Private::gold};
    for (const Card& card : cards) {
        auto* button = new UIUpgradeButton(window);
        button->setGeometry(20, y, 350, 70);
        button->configure(card, BankRules::quote(card), true);
        button->show();
        buttons << button;
        y += 84;
    }
    // Cells step 58 px along x; x % 350 gives the column and x / 350 the row, 56 px apart, e.g. x
    // = 368 lands at column 18 on the second row.
    int x = 20;
    for (const Card& card : Card::all()) {
        auto* cell = new ColorChoiceCell(window);
        cell->setGeometry(x % 350, y + (x / 350) * 56, 50, 50);
        cell->configure(card);
        // Only the gold-gold cell is selected, so just one ring is shown in the screenshot.
        cell->setHasBeenSelected(card == Card(Cards::Gold::gold));
        cell->updateSelection();
        cell->show();
        x += 58;
    }
    UiTest::settle();
    const QImage shot(UiTest::saveScreenshot(window, QStringLiteral("plans-parts")));
    QCOMPARE(shot.size(), window->size());
    // Each button's middle-left shows its card's gradient (halfway down).
    for (int i = 0; i < int(buttons.size()); ++i) {
        const QColor seen = shot.pixelColor(buttons[i]->mapTo(window, QPoint(6, 35)));
        const auto pair = cards[i].colors();
        const QColor a = Color::hex(pair[0]), b = Color::hex(pair[1]);
        const int expectedRed = (a.red() + b.red()) / 2;
        QVERIFY2(std::abs(seen.red() - expectedRed) < 30,
                 qPrintable(cards[i].id() + QLatin1Char(' ') + seen.name()));
    }
}

// QTEST_MAIN provides main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestPlansParts)
#include "tst_plans_parts.moc"
