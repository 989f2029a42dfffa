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

QTEST_GUILESS_MAIN(TestBankRules)
#include "tst_bankrules.moc"
