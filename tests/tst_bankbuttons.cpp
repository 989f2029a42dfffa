/*
 * Drives WatchAdsButton and UpgradeBankAccountButton through card configurations and taps,
 * checking titles, colours and layout both as properties and as drawn pixels. One GameWindow built
 * in initTestCase from a one-passage story is opened before each test and closed after it, and
 * tests that need buttons on screen push a fresh Screen onto it through stageScreen.
 * cardColourRows feeds the same card colour table to the watch and upgrade colour tests, and
 * closeTo compares pixels within a per-channel tolerance. Animated tests step time with
 * UiTest::advance instead of waiting.
 */
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/UpgradeBankAccountButton.h"
#include "bank/WatchAdsButton.h"
#include "core/BankRules.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"

#include <QtTest>

#include <memory>

namespace {

// One passage with no links, enough to build the GameWindow.
const char* story = R"([{"name": "Start", "text": "The bank.", "links": []}])";

Card cardOf(const QString& id)
{
    const std::optional<Card> card = Card::fromId(id);
    // A bad id in a table aborts the run and names the id, so no row can pass on a card that does
    // not exist.
    if (!card)
        qFatal("no card %s", qPrintable(id));
    return *card;
}

bool closeTo(const QColor& a, const QColor& b, int tolerance)
{
    // Alpha is ignored, and red, green and blue may each differ by at most tolerance: 0x3174FF
    // against 0x3377FC passes at 6, with differences 2, 3 and 3.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

/// The buttons drawn in a card's colours: columns "id", "top" and "bottom"
/// (the gradient pair) and "text" (the title's colour).
void cardColourRows()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("bottom");
    QTest::addColumn<QColor>("text");

    const QColor white(Qt::white), black(Qt::black);
    QTest::newRow("classic blue") << "classic-blue" << Color::hex(0x3174FF) << Color::hex(0x1349BA) << white;
    QTest::newRow("gold white") << "gold-white" << Color::hex(0xD4AF37) << Color::hex(0x8F7520) << white;
    QTest::newRow("gold rose") << "gold-rose" << Color::hex(0xF7CAC9) << Color::hex(0xCD9997)
                               << Color::hex(0x7E4F4D);
    QTest::newRow("gold gold") << "gold-gold" << Color::hex(0xBE9D30) << Color::hex(0x8F7520) << white;
    QTest::newRow("platinum dark") << "platinum-dark" << Color::hex(0x252525) << Color::hex(0x1D1D1D)
                                   << white;
    QTest::newRow("platinum light") << "platinum-light" << Color::hex(0xA0B2C6) << Color::hex(0x657588)
                                    << Color::hex(0x203956);
    QTest::newRow("platinum gray") << "platinum-gray" << Color::hex(0xE3E3E3) << Color::hex(0x9A9A9A)
                                   << Color::hex(0x837A7A);
    QTest::newRow("black deepBlue") << "black-deepBlue" << Color::hex(0x151822) << Color::hex(0x1D2541)
                                    << white;
    // In this row and the three after it top and bottom are the same colour, so those faces are
    // flat.
    QTest::newRow("black black") << "black-black" << black << black << white;
    QTest::newRow("private light") << "private-light" << white << white << black;
    QTest::newRow("private dark") << "private-dark" << black << black << white;
    QTest::newRow("private gold") << "private-gold" << Color::hex(0xF7CAC9) << Color::hex(0xF7CAC9) << black;
}

} // namespace

class TestBankButtons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void watchTitles_data();
    void watchTitles();
    void watchLooksLikeTheCard_data();
    void watchLooksLikeTheCard();
    void watchDimsWhilePressed();

    void upgradeTitles_data();
    void upgradeTitles();
    void upgradeColours_data();
    void upgradeColours();
    void upgradeDropsTheIcon();
    void upgradeFaceSinksWhilePressed();
    void tapsReachTheOwner();
    void buttonSheet();

private:
    Screen* stageScreen();
    // Lives as long as the test object; init and cleanup only open and close it.
    std::unique_ptr<GameWindow> m_stage;
};

void TestBankButtons::initTestCase()
{
    m_stage = std::make_unique<GameWindow>(story);
}

void TestBankButtons::init()
{
    m_stage->open();
}

void TestBankButtons::cleanup()
{
    m_stage->close();
}

Screen* TestBankButtons::stageScreen()
{
    // Each call pushes a new screen on top, so one test's buttons do not share a screen with an
    // earlier test's.
    auto* screen = new Screen;
    screen->setObjectName(QStringLiteral("buttons"));
    m_stage->push(screen);
    return screen;
}

// --- Watch-ads button -----------------------------------------------------

void TestBankButtons::watchTitles_data()
{
    QTest::addColumn<bool>("configured"); // configured for a card before the count is written
    QTest::addColumn<qint64>("before");   // the count when configured
    QTest::addColumn<qint64>("amount");   // then written; -99 for none
    QTest::addColumn<QString>("title");

    // Unconfigured, the title follows the count alone: the singular form for 1 and the plural form
    // for every other value, 0 and -1 included.
    QTest::newRow("one") << false << qint64(0) << qint64(1) << "Watch Ad";
    QTest::newRow("two") << false << qint64(0) << qint64(2) << "Watch 2 Ads";
    QTest::newRow("none left") << false << qint64(0) << qint64(0) << "Watch 0 Ads";
    QTest::newRow("past zero") << false << qint64(0) << qint64(-1) << "Watch -1 Ads";
    // Configuring at a count of 1 adds "to Upgrade", a later setAdsAmount(1) brings back the plain
    // form, and at 35 the configured title is the plain plural.
    QTest::newRow("configured at one") << true << qint64(1) << qint64(-99) << "Watch Ad to Upgrade";
    QTest::newRow("configured at one, then one") << true << qint64(1) << qint64(1) << "Watch Ad";
    QTest::newRow("configured at many") << true << qint64(35) << qint64(-99) << "Watch 35 Ads";
}

void TestBankButtons::watchTitles()
{
    QFETCH(bool, configured);
    QFETCH(qint64, before);
    QFETCH(qint64, amount);
    QFETCH(QString, title);

    WatchAdsButton button;
    // A fresh button is not in card mode until configureForCard is called.
    QVERIFY(!button.isCard());
    if (configured) {
        // The count is written before configuring because the rows expect the card title to depend
        // on the count at that moment.
        button.setAdsAmount(before);
        button.configureForCard(cardOf(QStringLiteral("gold-white")));
        QVERIFY(button.isCard());
    }
    // -99 marks rows that write no second count and keep the configured title.
    if (amount != -99)
        button.setAdsAmount(amount);
    QCOMPARE(button.title(), title);
    // The title must reach the child label as well as the property.
    QCOMPARE(UiTest::child<Label>(&button, "label")->text(), title);
}

void TestBankButtons::watchLooksLikeTheCard_data()
{
    cardColourRows();
}

void TestBankButtons::watchLooksLikeTheCard()
{
    QFETCH(QString, id);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);
    QFETCH(QColor, text);

    WatchAdsButton button;
    // With no card the button carries its own gold gradient pair.
    QCOMPARE(button.colors(), (QList<QColor>{Color::hex(0xD4AF37), Color::hex(0xB56005)}));
    button.configureForCard(cardOf(id));
    QCOMPARE(button.colors(), (QList<QColor>{top, bottom}));
    QCOMPARE(button.titleColour(), text);

    // The face is drawn in those colours, first at the top, with rounded corners.
    button.resize(300, 60);
    // At 300 by 60, x = 150 is mid-width and rows 1 and 58 lie just inside the top and bottom
    // edges.
    const QImage face = button.grab().toImage();
    QVERIFY2(closeTo(face.pixelColor(150, 1), top, 6), qPrintable(face.pixelColor(150, 1).name()));
    QVERIFY2(closeTo(face.pixelColor(150, 58), bottom, 6), qPrintable(face.pixelColor(150, 58).name()));
    // A square face would give (0, 0) the top edge's colour.
    QVERIFY(face.pixelColor(0, 0) != face.pixelColor(150, 1));
}

void TestBankButtons::watchDimsWhilePressed()
{
    Screen* screen = stageScreen();
    auto* button = new WatchAdsButton(screen);
    button->setGeometry(20, 100, 300, 60);
    // Any card serves here, since only the alpha is checked.
    button->configureForCard(cardOf(QStringLiteral("classic-red")));
    button->show();

    // Half a highlight period after the press, alpha must lie strictly between 1 and pressedAlpha,
    // so the dimming is animated, not instant.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    UiTest::advance(WatchAdsButton::highlightSeconds / 2);
    const qreal halfway = ui::alpha(button);
    QVERIFY2(halfway < 1.0 && halfway > WatchAdsButton::pressedAlpha, qPrintable(QString::number(halfway)));
    // After one and a half periods in all the fade is over and alpha rests at pressedAlpha.
    UiTest::advance(WatchAdsButton::highlightSeconds);
    QCOMPARE(ui::alpha(button), WatchAdsButton::pressedAlpha);

    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    // The extra 0.05 s lets the fade back to full opacity finish.
    UiTest::advance(WatchAdsButton::highlightSeconds + 0.05);
    QCOMPARE(ui::alpha(button), 1.0);
}

// --- Account upgrade button -----------------------------------------------

void TestBankButtons::upgradeTitles_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("isOwned");
    QTest::addColumn<QVariant>("chosen"); // the stored chosen card; invalid for none
    QTest::addColumn<QString>("title");

    const QString customize = QStringLiteral("CUSTOMIZE");
    const QVariant none;
    QTest::newRow("classic, nothing chosen") << "classic-blue" << false << none << "UPGRADE FOR $1,500";
    // Classic rows keep the upgrade title even with a classic card chosen, unlike the gold and
    // black rows below, where a chosen card of the same tier gives CUSTOMIZE.
    for (const char* chosen : {"classic-blue", "classic-green", "classic-red"})
        QTest::addRow("classic, %s chosen", chosen)
            << "classic-green" << false << QVariant(chosen) << "UPGRADE FOR $1,500";
    for (const char* id : {"gold-white", "gold-rose", "gold-gold"})
        QTest::addRow("%s, gold-rose chosen", id) << id << false << QVariant("gold-rose") << customize;
    // A chosen card of a different tier leaves the upgrade title with a price that differs by the
    // card being shown.
    QTest::newRow("platinum, gold held")
        << "platinum-dark" << false << QVariant("gold-rose") << "UPGRADE FOR $10,000";
    QTest::newRow("private, black held")
        << "private-light" << false << QVariant("black-deepBlue") << "UPGRADE FOR $250,000";
    QTest::newRow("black, black held") << "black-black" << false << QVariant("black-dark") << customize;
    // Gold is no card id, and the row expects it to give no held tier, so the upgrade title
    // appears.
    QTest::newRow("not an identifier") << "gold-gold" << false << QVariant("Gold") << "UPGRADE FOR $2,750";
    // An owned card shows CUSTOMIZE whatever is chosen, even a classic one.
    for (const char* id : {"classic-red", "platinum-gray", "private-gold"})
        QTest::addRow("%s owned", id) << id << true << none << customize;
    QTest::newRow("owned, other tier held") << "black-dark" << true << QVariant("gold-white") << customize;
}

void TestBankButtons::upgradeTitles()
{
    QFETCH(QString, id);
    QFETCH(bool, isOwned);
    QFETCH(QVariant, chosen);
    QFETCH(QString, title);

    // An invalid QVariant becomes nullopt, the nothing-chosen case, not an empty string.
    const std::optional<QString> chosenCard =
        chosen.isValid() ? std::optional<QString>(chosen.toString()) : std::nullopt;
    UpgradeBankAccountButton button;
    button.configure(cardOf(id), isOwned, BankRules::heldTier(chosenCard));
    QCOMPARE(button.title(), title);
    QCOMPARE(UiTest::child<Label>(&button, "label")->text(), title);
}

void TestBankButtons::upgradeColours_data()
{
    cardColourRows();
}

void TestBankButtons::upgradeColours()
{
    QFETCH(QString, id);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);
    QFETCH(QColor, text);
    // These references rename the shared columns: the gradient top is this button's face, the
    // bottom its edge, and text its title colour.
    const QColor &face = top, &edge = bottom, &title = text;

    UpgradeBankAccountButton button;
    // The colours of an unconfigured button, distinct from the watch button's pair.
    QCOMPARE(button.faceColour(), Color::hex(0x997D22));
    QCOMPARE(button.edgeColour(), Color::hex(0x655213));
    button.configure(cardOf(id), false, std::nullopt);
    QCOMPARE(button.faceColour(), face);
    QCOMPARE(button.edgeColour(), edge);
    QCOMPARE(button.titleColour(), title);
    // The colours must also reach the two child views that draw the face and the edge.
    QCOMPARE(UiTest::child<View>(&button, "view_front")->backgroundColor(), face);
    QCOMPARE(UiTest::child<View>(&button, "view_background")->backgroundColor(), edge);
}

void TestBankButtons::upgradeDropsTheIcon()
{
    UpgradeBankAccountButton button;
    button.resize(320, 60);
    button.setImage(QStringLiteral("images_icon_watch"));
    button.setTitle(QStringLiteral("Upgrade for $20,000"));
    auto* icon = UiTest::child<ImageView>(&button, "imageView_icon");
    auto* label = UiTest::child<Label>(&button, "label");
    QVERIFY(icon && label);
    QVERIFY(icon->isVisibleTo(&button));
    // Icon and title side by side, the pair centred.
    QCOMPARE(label->geometry().left() - icon->geometry().right() - 1, UpgradeBankAccountButton::iconSpacing);
    // QRect::right() is the last pixel column, hence the -1 above; the pair's midpoint must lie
    // within 1 of 160, half the 320 width.
    QVERIFY(qAbs((icon->geometry().left() + label->geometry().right()) / 2 - 160) <= 1);

    // Configuring an owned card hides the icon and clears the image, and the title alone must then
    // be centred.
    button.configure(cardOf(QStringLiteral("gold-white")), true, std::nullopt);
    QVERIFY(!icon->isVisibleTo(&button));
    QCOMPARE(button.image(), QString());
    QVERIFY(qAbs(label->geometry().center().x() - 160) <= 1);
}

void TestBankButtons::upgradeFaceSinksWhilePressed()
{
    Screen* screen = stageScreen();
    auto* button = new UpgradeBankAccountButton(screen);
    button->setGeometry(20, 100, 320, 60);
    button->setImage(QStringLiteral("images_icon_upgrade"));
    button->setTitle(QStringLiteral("CUSTOMIZE"));
    button->show();
    auto* front = UiTest::child<View>(button, "view_front");
    auto* label = UiTest::child<Label>(button, "label");
    auto* icon = UiTest::child<ImageView>(button, "imageView_icon");
    QVERIFY(front && label && icon);
    // At rest the face is 56 high, leaving rows 56 to 59 of the 60-high button for the edge strip.
    QCOMPARE(front->geometry(), QRect(0, 0, 320, 56));
    const QRect labelAt = label->geometry(), iconAt = icon->geometry();

    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    UiTest::advance(UpgradeBankAccountButton::highlightSeconds / 2);
    // Halfway through, the face must be part-way over the strip, strictly between 56 and 60 high.
    QVERIFY(front->height() > 56 && front->height() < 60);
    UiTest::advance(UpgradeBankAccountButton::highlightSeconds);
    QCOMPARE(front->geometry(), QRect(0, 0, 320, 60));
    // The label and icon stay where they were at rest while the face grows.
    QCOMPARE(label->geometry(), labelAt);
    QCOMPARE(icon->geometry(), iconAt);

    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    UiTest::advance(UpgradeBankAccountButton::highlightSeconds + 0.05);
    // Release plus 0.05 s past the period brings the face back to 56.
    QCOMPARE(front->geometry(), QRect(0, 0, 320, 56));
    QCOMPARE(label->geometry(), labelAt);
}

void TestBankButtons::tapsReachTheOwner()
{
    Screen* screen = stageScreen();
    auto* watch = new WatchAdsButton(screen);
    watch->setGeometry(20, 100, 300, 60);
    auto* upgrade = new UpgradeBankAccountButton(screen);
    upgrade->setGeometry(20, 200, 300, 60);
    watch->show();
    upgrade->show();
    // clicked counts each completed tap on a button.
    QSignalSpy watched(watch, &QAbstractButton::clicked);
    QSignalSpy upgraded(upgrade, &QAbstractButton::clicked);
    // The parts drawn over the face let the tap through to the button.
    m_stage->tap(watch);
    m_stage->tap(upgrade);
    // Exactly one click each shows every tap reached its own button, and only once.
    QCOMPARE(watched.count(), 1);
    QCOMPARE(upgraded.count(), 1);
}

void TestBankButtons::buttonSheet()
{
    // Room for five rows 140 apart starting 20 down: 20 + 5 × 140 = 720 high.
    m_stage->window()->resize(390, 20 + 5 * 140);
    Screen* screen = stageScreen();
    const QStringList ids = {"classic-green", "gold-rose", "platinum-light", "black-deepBlue",
                             "private-light"};
    QList<UpgradeBankAccountButton*> upgrades;
    QList<WatchAdsButton*> watches;
    for (int row = 0; row < ids.size(); ++row) {
        auto* upgrade = new UpgradeBankAccountButton(screen);
        // The upgrade button sits at 20 + 140 × row, and the watch button 66 below it, 6 clear of
        // the upgrade's 60 height.
        upgrade->setGeometry(10, 20 + row * 140, 370, 60);
        // Odd rows are configured as owned, so both kinds of upgrade title appear in the sheet.
        upgrade->configure(cardOf(ids[row]), row % 2 == 1, std::nullopt);
        auto* watch = new WatchAdsButton(screen);
        watch->setGeometry(10, 20 + row * 140 + 66, 370, 60);
        watch->configureForCard(cardOf(ids[row]));
        // Counts run 1, 11, 21, 31, 41; row 0's single ad gives the singular title checked at the
        // end.
        watch->setAdsAmount(row * 10 + 1);
        upgrade->show();
        watch->show();
        upgrades << upgrade;
        watches << watch;
    }
    const QImage shot(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("bank-buttons")));
    // The screenshot must cover the whole window, or the mapped points below would miss.
    QCOMPARE(shot.size(), m_stage->window()->size());
    for (int row = 0; row < ids.size(); ++row) {
        // Near the face's top left (inside its rounded corner) and in the
        // 4-point strip of edge beneath it.
        UpgradeBankAccountButton* upgrade = upgrades[row];
        const QPoint faceAt = upgrade->mapTo(m_stage->window(), QPoint(14, 6));
        // (185, 58) is mid-width in the bottom strip, rows 56 to 59, that the face leaves
        // uncovered.
        const QPoint edgeAt = upgrade->mapTo(m_stage->window(), QPoint(185, 58));
        QVERIFY2(closeTo(shot.pixelColor(faceAt), upgrade->faceColour(), 3), qPrintable(ids[row]));
        QVERIFY2(closeTo(shot.pixelColor(edgeAt), upgrade->edgeColour(), 3), qPrintable(ids[row]));
        // The title is written in its colour somewhere along the middle.
        // The whole title fits on a button as wide as the screens make it.
        auto* title = UiTest::child<Label>(upgrade, "label");
        QVERIFY(title && title->geometry().left() > 0 && title->geometry().right() < upgrade->width());
        // A label narrower than its size hint would mean the title was cut short.
        QCOMPARE(title->geometry().width(), title->sizeHint().width());
        bool titleSeen = false;
        // Scans row 28, near the vertical middle, from the left and stops at the first pixel
        // within 24 of the title colour; the wide tolerance allows for blended glyph edges.
        for (int x = 0; x < upgrade->width() && !titleSeen; ++x)
            titleSeen = closeTo(shot.pixelColor(upgrade->mapTo(m_stage->window(), QPoint(x, 28))),
                                upgrade->titleColour(), 24);
        // When title and face share a colour the text cannot be told from the face, so that case
        // passes without a sighting.
        QVERIFY2(titleSeen || upgrade->titleColour() == upgrade->faceColour(), qPrintable(ids[row]));
        WatchAdsButton* watch = watches[row];
        // Row 1 lies just under the top edge, where the first gradient colour is drawn.
        const QPoint topAt = watch->mapTo(m_stage->window(), QPoint(185, 1));
        QVERIFY2(closeTo(shot.pixelColor(topAt), watch->colors().first(), 8), qPrintable(ids[row]));
    }
    QCOMPARE(watches[0]->title(), QStringLiteral("Watch Ad"));
    // Row 2's count is 2 × 10 + 1 = 21.
    QCOMPARE(watches[2]->title(), QStringLiteral("Watch 21 Ads"));
}

// QTEST_MAIN starts a full application, which these tests need because they show, draw and grab
// widgets.
QTEST_MAIN(TestBankButtons)
#include "tst_bankbuttons.moc"
