/*
 * Checks the card-plan rules in BankRules against state written into the shared StorageManager. It
 * covers what a plan costs or whether it is a free update, how taking a plan draws on money and
 * purchased money and logs one "Tapped Plan" event, which plans are offered for a chosen card, and
 * which page addresses may be opened. Each test writes the balances and the chosen card first and
 * then asks BankRules, so every row depends on init() emptying the store beforehand. Cards are
 * named by "tier-colour" ids and turned into Card values with Card::fromId.
 */
#include "TestSupport.h"
#include "core/BankRules.h"
#include "core/StorageManager.h"
#include "platform/Analytics.h"
#include "platform/Strings.h"

#include <QFile>
#include <QJsonObject>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// Extreme balances for the rows that check that sums and comparisons do not wrap around.
constexpr qint64 maxI = std::numeric_limits<qint64>::max();
constexpr qint64 minI = std::numeric_limits<qint64>::min();

// "-" is the tables' marker for no chosen card. Every other text, the empty one included, is
// passed on as a stored value, so the "empty" plans row tests an empty id rather than nothing
// stored.
std::optional<QString> stored(const QString& text)
{
    return text == QLatin1String("-") ? std::nullopt : std::optional<QString>(text);
}

// Reduces a list of cards to their ids in order, so whole plan lists can be compared with one
// QCOMPARE.
QStringList ids(const QList<Card>& cards)
{
    QStringList out;
    for (const Card& card : cards)
        out << card.id();
    return out;
}

} // namespace

/// The rules of the business plans, the card details and the card choice,
/// without a window.
class TestPlansRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void offer_data();
    void offer();
    void take_data();
    void take();
    void plans_data();
    void plans();
    void pageLinks_data();
    void pageLinks();

private:
    // One temporary data folder for the whole run; init() clears its store rather than making a
    // new folder per row.
    std::unique_ptr<TempDataDir> m_data;
};

void TestPlansRules::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    // Both tier titles are set to the same word, so the "same title, other tier" row can only pass
    // if the rules compare tiers and not their titles.
    Strings::setTable({{QStringLiteral("user_gold"), QStringLiteral("Gold")},
                       {QStringLiteral("user_platinum"), QStringLiteral("Gold")}});
}

void TestPlansRules::init()
{
    // Each row starts from an empty store and no analytics log, so loggedEvents in take() sees
    // only the events of the current row.
    m_data->clearStore();
    QFile::remove(Analytics::logFilePath());
}

void TestPlansRules::offer_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("chosen"); // "-": nothing stored
    QTest::addColumn<qint64>("money");
    QTest::addColumn<bool>("customise");
    QTest::addColumn<qint64>("price");
    QTest::addColumn<bool>("affordable");

    // Classic costs 1500 here: 1400 is short, so the outcome is Short and nothing is charged,
    // while the next row shows 1500 is exactly enough.
    QTest::newRow("classic, nothing stored, short") << "classic-blue"
                                                    << "-" << qint64(1400) << false << qint64(1500) << false;
    QTest::newRow("classic, equal is enough") << "classic-blue"
                                              << "-" << qint64(1500) << false << qint64(1500) << true;
    // Nobody holds the Classic tier: a stored Classic card still pays.
    QTest::newRow("classic over classic") << "classic-green"
                                          << "classic-red" << qint64(0) << false << qint64(1500) << false;
    // Another colour of the tier already chosen is an Updated outcome with price 0, whatever the
    // money.
    QTest::newRow("held gold, other colour") << "gold-gold"
                                             << "gold-rose" << qint64(0) << true << qint64(0) << true;
    // A free change needs no money.
    QTest::newRow("held gold, negative money") << "gold-white"
                                               << "gold-white" << qint64(-10) << true << qint64(0) << true;
    QTest::newRow("gold held, platinum") << "platinum-gray"
                                         << "gold-white" << qint64(10000) << false << qint64(10000) << true;
    // Tiers compare as tiers: Platinum titled like Gold is still another tier.
    QTest::newRow("same title, other tier") << "platinum-dark"
                                            << "gold-rose" << qint64(0) << false << qint64(10000) << false;
    QTest::newRow("private held") << "private-gold"
                                  << "private-light" << qint64(0) << true << qint64(0) << true;
    // The stored id starts with a capital letter, so it is not taken as the held Black card;
    // black-deepBlue is then quoted at the full 50000, and exactly 50000 is enough.
    QTest::newRow("not an identifier") << "black-deepBlue"
                                       << "Black-deepBlue" << qint64(50000) << false << qint64(50000) << true;
    // The smallest qint64 must simply be Short, with no overflow in the comparison against 250000.
    QTest::newRow("lowest money") << "private-dark"
                                  << "-" << minI << false << qint64(250000) << false;
}

void TestPlansRules::offer()
{
    QFETCH(QString, card);
    QFETCH(QString, chosen);
    QFETCH(qint64, money);
    QFETCH(bool, customise);
    QFETCH(qint64, price);
    QFETCH(bool, affordable);

    // What the plan buttons show comes from the saved game; the credit
    // limit never counts.
    StorageManager& s = StorageManager::shared();
    s.setMoney(money);
    // Purchased money is zero, so the money column alone decides whether the plan is affordable.
    s.setPurchasedMoney(0);
    s.setChosenCard(stored(chosen));
    using O = BankRules::Take::Outcome;
    // This overload reads the chosen card and the balances from the shared store.
    const BankRules::Take quote = BankRules::quote(*Card::fromId(card));
    QCOMPARE(quote.outcome == O::Updated, customise);
    QCOMPARE(quote.outcome == O::Short, !affordable);
    // Short rows expect no charge; affordable rows expect the price column, which is 0 for a free
    // update.
    QCOMPARE(quote.charged, affordable ? price : 0);
    // The overload that takes the chosen card, money and purchased money explicitly must give the
    // same outcome and charge as the stored-state one.
    const BankRules::Take asked = BankRules::quote(*Card::fromId(card), stored(chosen), money, 0);
    QCOMPARE(asked.outcome, quote.outcome);
    QCOMPARE(asked.charged, quote.charged);
}

void TestPlansRules::take_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<int>("outcome"); // BankRules::Take::Outcome
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");
    QTest::addColumn<QString>("chosenAfter");
    QTest::addColumn<qint64>("eventMoney"); // -1: no "Tapped Plan"

    using O = BankRules::Take::Outcome;
    // Gold costs 2750. Money 1000 is used up first, and the remaining 1750 comes from the 2000
    // purchased, leaving 250. The event reports the 3000 held before the take.
    QTest::newRow("money then purchased")
        << "gold-rose"
        << "classic-red" << qint64(1000) << qint64(2000) << int(O::Purchased) << qint64(0) << qint64(250)
        << "gold-rose" << qint64(3000);
    // Money covers the whole price: 5000 − 2750 = 2250, and the 7 purchased stay untouched. The
    // event money is 5000 + 7 = 5007.
    QTest::newRow("money alone") << "gold-white"
                                 << "-" << qint64(5000) << qint64(7) << int(O::Purchased) << qint64(2250)
                                 << qint64(7) << "gold-white" << qint64(5007);
    // A Short take writes nothing back, yet still logs the tap with the combined 100 + 2000.
    QTest::newRow("short: nothing changes") << "gold-rose"
                                            << "classic-red" << qint64(100) << qint64(2000) << int(O::Short)
                                            << qint64(100) << qint64(2000) << "classic-red" << qint64(2100);
    // The card's limit is no money to pay a card with.
    QTest::newRow("limit not counted") << "platinum-light"
                                       << "gold-rose" << qint64(9000) << qint64(0) << int(O::Short)
                                       << qint64(9000) << qint64(0) << "gold-rose" << qint64(9000);
    // The debt in money stays there; purchased money pays the price.
    QTest::newRow("negative money stays") << "gold-gold"
                                          << "-" << qint64(-500) << qint64(5000) << int(O::Purchased)
                                          << qint64(-500) << qint64(2250) << "gold-gold" << qint64(4500);
    // A free update logs no "Tapped Plan" event, which -1 marks.
    QTest::newRow("held tier: free") << "black-black"
                                     << "black-dark" << qint64(3) << qint64(4) << int(O::Updated) << qint64(3)
                                     << qint64(4) << "black-black" << qint64(-1);
    // Money plus purchased would overflow qint64. The event money stops at maxI, and the 250000
    // price is taken from money alone.
    QTest::newRow("huge balances do not wrap")
        << "private-dark"
        << "-" << maxI << maxI << int(O::Purchased) << maxI - 250000 << maxI << "private-dark" << maxI;
}

void TestPlansRules::take()
{
    QFETCH(QString, card);
    QFETCH(QString, chosen);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(int, outcome);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    QFETCH(QString, chosenAfter);
    QFETCH(qint64, eventMoney);

    StorageManager& s = StorageManager::shared();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    // Known subscriber and stability values, so the event's copies of them can be checked.
    s.setSubscribers(12);
    s.setStability(34);
    s.setChosenCard(stored(chosen));

    // takeOnPlans both reads and writes the shared store: balances and chosen card are compared
    // afterwards.
    const BankRules::Take take = BankRules::takeOnPlans(*Card::fromId(card));
    QCOMPARE(int(take.outcome), outcome);
    // Only a Purchased outcome charges the card's price; Updated and Short charge 0.
    QCOMPARE(take.charged,
             outcome == int(BankRules::Take::Outcome::Purchased) ? Card::fromId(card)->price() : 0);
    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    QCOMPARE(s.chosenCard().value_or(QStringLiteral("-")), chosenAfter);

    const QList<QJsonObject> events = loggedEvents(QStringLiteral("Tapped Plan"));
    // Rows with a negative eventMoney expect no event at all.
    if (eventMoney < 0) {
        QVERIFY(events.isEmpty());
        return;
    }
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].value(QLatin1String("money")).toInteger(), eventMoney);
    QCOMPARE(events[0].value(QLatin1String("subscribers")).toInteger(), qint64(12));
    QCOMPARE(events[0].value(QLatin1String("stability")).toInteger(), qint64(34));
    QCOMPARE(events[0].value(QLatin1String("type")).toString(),
             BankRules::tierWord(Card::fromId(card)->tier()));
    // Taking a plan logs only the tap, never the purchase or update events.
    QVERIFY(loggedEvents(QStringLiteral("Purchased Card")).isEmpty());
    QVERIFY(loggedEvents(QStringLiteral("Updated Card")).isEmpty());
}

void TestPlansRules::plans_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("plans");

    // One card per tier, in tier order, which are what is offered when nothing higher is held.
    const QStringList defaults = {"classic-blue", "gold-white", "platinum-dark", "black-dark",
                                  "private-light"};
    QTest::newRow("nothing") << "-" << defaults;
    // One row per known card, named by its id.
    for (const Card& card : Card::all()) {
        QStringList expected;
        if (card.tier() == Cards::Tier::Classic) {
            expected = defaults; // the Classic plan stays blue
        } else {
            expected << card.id();
            for (const QString& plan : defaults) {
                // Relies on the Tier values growing with rank. For example, a chosen gold-rose
                // expects gold-rose, then platinum-dark, black-dark and private-light.
                if (int(Card::fromId(plan)->tier()) > int(card.tier()))
                    expected << plan;
            }
        }
        QTest::addRow("%s", qPrintable(card.id())) << card.id() << expected;
    }
    // Ids that match no card, whether by case or by being empty, fall back to the default plans.
    QTest::newRow("upper case") << "GOLD-rose" << defaults;
    QTest::newRow("empty") << "" << defaults;
}

void TestPlansRules::plans()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, plans);
    // The explicit-argument overload and the stored-state overload must list the same plans.
    QCOMPARE(ids(BankRules::businessPlans(stored(chosen))), plans);
    StorageManager::shared().setChosenCard(stored(chosen));
    QCOMPARE(ids(BankRules::businessPlans()), plans);
}

void TestPlansRules::pageLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("outcome"); // BankRules::PageLink::Outcome

    using O = BankRules::PageLink::Outcome;
    QTest::newRow("https") << "https://brimvale.example/terms" << int(O::Open);
    QTest::newRow("padded") << "  https://brimvale.example/privacy  " << int(O::Open);
    QTest::newRow("upper-case scheme") << "HTTPS://brimvale.example/terms" << int(O::Open);
    QTest::newRow("empty") << "" << int(O::NotSet);
    QTest::newRow("blank") << "   " << int(O::NotSet);
    QTest::newRow("plain http") << "http://brimvale.example/terms" << int(O::Refused);
    QTest::newRow("file") << "file:///etc/passwd" << int(O::Refused);
    QTest::newRow("script") << "javascript:alert(1)" << int(O::Refused);
    QTest::newRow("mail") << "mailto:legal@brimvale.example" << int(O::Refused);
    QTest::newRow("no host") << "https:///terms" << int(O::Refused);
    QTest::newRow("no scheme") << "brimvale.example/terms" << int(O::Refused);
    QTest::newRow("not an address") << "https://exa mple.com/%zz" << int(O::Refused);
}

void TestPlansRules::pageLinks()
{
    QFETCH(QString, address);
    QFETCH(int, outcome);
    // Spaces around the address are tolerated, and the scheme is matched without regard to case.
    const BankRules::PageLink link = BankRules::pageLink(address);
    QCOMPARE(int(link.outcome), outcome);
    // Only an Open outcome carries a URL, with its scheme in lower case and its host kept.
    if (outcome == int(BankRules::PageLink::Outcome::Open)) {
        QCOMPARE(link.url.scheme(), QStringLiteral("https"));
        QCOMPARE(link.url.host(), QStringLiteral("brimvale.example"));
    } else {
        // NotSet and Refused outcomes leave the URL empty, so a caller cannot open one by mistake.
        QVERIFY(link.url.isEmpty());
    }
}

// GUI-less main, as these tests build no widgets.
QTEST_GUILESS_MAIN(TestPlansRules)
#include "tst_plansrules.moc"
