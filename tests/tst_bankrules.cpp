#include "TestSupport.h"
#include "core/BankRules.h"
#include "core/StorageManager.h"
#include "platform/Analytics.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"

#include <QFile>
#include <QJsonObject>
#include <QtTest>

#include <limits>
#include <memory>

namespace {
constexpr qint64 maxI = std::numeric_limits<qint64>::max();
constexpr qint64 minI = std::numeric_limits<qint64>::min();
} // namespace

/// The bank's rules, without a window.
class TestBankRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void topUpEvent_data();
    void topUpEvent();
    void topUpEventIsLoggedAsBuilt();
    void heldTier_data();
    void heldTier();
    void heldTierOfTheSavedGame_data();
    void heldTierOfTheSavedGame();
    void cardOfHeldTier_data();
    void cardOfHeldTier();

private:
    std::unique_ptr<TempDataDir> m_data;
};

void TestBankRules::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    Strings::setTable({{QStringLiteral("beginning"), QStringLiteral("Opening")}});
}

void TestBankRules::init()
{
    m_data->clearStore();
    QFile::remove(Analytics::logFilePath());
}

void TestBankRules::topUpEvent_data()
{
    QTest::addColumn<bool>("insufficient");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card"); // "-": none chosen
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("shown");

    QTest::newRow("short") << true << qint64(300) << qint64(-500) << "-"
                           << "Not Enough Money" << qint64(-200);
    QTest::newRow("from a badge") << false << qint64(0) << qint64(0) << "-"
                                  << "Top Up" << qint64(0);
    // The card's limit is what the player may spend, not money they have.
    QTest::newRow("limit not counted") << true << qint64(100) << qint64(20) << "black-black"
                                       << "Not Enough Money" << qint64(120);
    QTest::newRow("saturates up") << false << maxI << qint64(5) << "-"
                                  << "Top Up" << maxI;
    QTest::newRow("saturates down") << true << minI << qint64(-5) << "-"
                                    << "Not Enough Money" << minI;
}

void TestBankRules::topUpEvent()
{
    QFETCH(bool, insufficient);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(QString, name);
    QFETCH(qint64, shown);
    StorageManager& s = StorageManager::shared();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    s.setChosenCard(card == QLatin1String("-") ? std::nullopt : std::optional<QString>(card));
    // Wherever the story is, the bank sends the reader's fixed value.
    s.setCurrentLevel(QStringLiteral("Quarter report"));

    const BankRules::Event event = BankRules::topUpEvent(insufficient);
    QCOMPARE(event.name, name);
    QCOMPARE(event.properties.keys(), (QStringList{QStringLiteral("level"), QStringLiteral("money")}));
    QCOMPARE(event.properties.value(QStringLiteral("money")).toLongLong(), shown);
    QCOMPARE(event.properties.value(QStringLiteral("level")).toString(), QStringLiteral("Start of the way"));
    // Building the event changes nothing.
    QCOMPARE(s.money(), money);
    QCOMPARE(s.purchasedMoney(), purchased);
    QCOMPARE(s.currentLevel(), QStringLiteral("Quarter report"));
    QVERIFY(!QFile::exists(Analytics::logFilePath()));
}

void TestBankRules::topUpEventIsLoggedAsBuilt()
{
    StorageManager::shared().setMoney(-7);
    BankRules::logTopUpOpened(true);
    BankRules::logTopUpOpened(false);
    for (const QString& name : {QStringLiteral("Not Enough Money"), QStringLiteral("Top Up")}) {
        const QList<QJsonObject> events = loggedEvents(name);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].value(QLatin1String("money")).toInteger(), qint64(-7));
        QCOMPARE(events[0].value(QLatin1String("level")).toString(), QStringLiteral("Start of the way"));
        QCOMPARE(events[0].size(), 2);
    }
}

void TestBankRules::heldTier_data()
{
    QTest::addColumn<QString>("stored"); // "-": nothing stored
    QTest::addColumn<int>("tier");       // -1: no held tier

    QTest::newRow("nothing") << "-" << -1;
    for (const Card& card : Card::all()) {
        const bool classic = card.tier() == Cards::Tier::Classic;
        QTest::addRow("%s", qPrintable(card.id())) << card.id() << (classic ? -1 : int(card.tier()));
    }
    // Identifiers match exactly, or not at all.
    QTest::newRow("upper case") << "Gold-rose" << -1;
    QTest::newRow("tier word only") << "platinum" << -1;
    QTest::newRow("colour of another tier") << "black-rose" << -1;
    QTest::newRow("padded") << " black-black" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestBankRules::heldTier()
{
    QFETCH(QString, stored);
    QFETCH(int, tier);
    const std::optional<QString> chosen =
        stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
    const std::optional<Cards::Tier> held = BankRules::heldTier(chosen);
    QCOMPARE(held.has_value(), tier >= 0);
    if (held)
        QCOMPARE(int(*held), tier);
}

void TestBankRules::heldTierOfTheSavedGame_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<int>("tier");

    QTest::newRow("nothing") << QVariant() << -1;
    QTest::newRow("private") << QVariant(QStringLiteral("private-gold")) << int(Cards::Tier::Private);
    QTest::newRow("classic") << QVariant(QStringLiteral("classic-red")) << -1;
    // Only text names a card; a number or a flag under the key names none.
    QTest::newRow("number") << QVariant(qint64(3)) << -1;
    QTest::newRow("flag") << QVariant(true) << -1;
}

void TestBankRules::heldTierOfTheSavedGame()
{
    QFETCH(QVariant, stored);
    QFETCH(int, tier);
    KeyValueStore& kv = KeyValueStore::shared();
    if (stored.typeId() == QMetaType::QString)
        kv.setText(StorageKeys::chosenCard, stored.toString());
    else if (stored.typeId() == QMetaType::LongLong)
        kv.setInteger(StorageKeys::chosenCard, stored.toLongLong());
    else if (stored.typeId() == QMetaType::Bool)
        kv.setBoolean(StorageKeys::chosenCard, stored.toBool());
    const std::optional<Cards::Tier> held = BankRules::heldTier();
    QCOMPARE(held.has_value(), tier >= 0);
    if (held)
        QCOMPARE(int(*held), tier);
    // Reading it stores nothing.
    QCOMPARE(kv.contains(StorageKeys::chosenCard), stored.isValid());
}

void TestBankRules::cardOfHeldTier_data()
{
    QTest::addColumn<QString>("stored"); // "-": nothing stored
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("sameTitles"); // every tier titled alike in the string table

    QTest::newRow("nothing stored") << "-"
                                    << "gold-gold" << false << false;
    QTest::newRow("same card") << "gold-rose"
                               << "gold-rose" << true << false;
    QTest::newRow("other colour, same tier") << "gold-rose"
                                             << "gold-white" << true << false;
    QTest::newRow("tier below") << "platinum-gray"
                                << "gold-gold" << false << false;
    QTest::newRow("tier above") << "gold-rose"
                                << "platinum-dark" << false << false;
    QTest::newRow("private") << "private-light"
                             << "private-dark" << true << false;
    QTest::newRow("black") << "black-deepBlue"
                           << "black-black" << true << false;
    // Everyone has a Classic card: holding one makes no Classic card held.
    QTest::newRow("classic held, classic shown") << "classic-blue"
                                                 << "classic-blue" << false << false;
    QTest::newRow("classic held, gold shown") << "classic-red"
                                              << "gold-gold" << false << false;
    QTest::newRow("unknown held") << "diamond-blue"
                                  << "classic-blue" << false << false;
    // Titles may coincide; tiers never do.
    QTest::newRow("titles alike, tiers not") << "gold-gold"
                                             << "platinum-dark" << false << true;
    QTest::newRow("titles alike, tiers alike") << "black-dark"
                                               << "black-black" << true << true;
}

void TestBankRules::cardOfHeldTier()
{
    QFETCH(QString, stored);
    QFETCH(QString, card);
    QFETCH(bool, held);
    QFETCH(bool, sameTitles);
    if (sameTitles) {
        QHash<QString, QString> table;
        for (const Card& each : Card::all())
            table.insert(each.titleKey(), QStringLiteral("Member"));
        Strings::setTable(table);
    }
    const std::optional<QString> chosen =
        stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
    const std::optional<Card> shown = Card::fromId(card);
    QVERIFY(shown);
    QCOMPARE(BankRules::isOfHeldTier(*shown, chosen), held);
    StorageManager::shared().setChosenCard(chosen);
    QCOMPARE(BankRules::isOfHeldTier(*shown), held);
    Strings::setTable({{QStringLiteral("beginning"), QStringLiteral("Opening")}});
}

QTEST_GUILESS_MAIN(TestBankRules)
#include "tst_bankrules.moc"
