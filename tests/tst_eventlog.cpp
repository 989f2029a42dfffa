// The game's event log on the player's disk stays small however long the
// game is played: a full log moves aside (one older log kept), in whole
// lines, and the newest events are always in events.jsonl.

#include "TestSupport.h"
#include "platform/Analytics.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// The properties' "n" of each line of `path`, in order; -1 for a line that
// is not a whole event.
QList<int> eventNumbers(const QString& path)
{
    QList<int> numbers;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return numbers;
    while (!file.atEnd()) {
        const QJsonObject event = QJsonDocument::fromJson(file.readLine()).object();
        numbers << event.value(QLatin1String("properties")).toObject().value(QLatin1String("n")).toInt(-1);
    }
    return numbers;
}

// Events 0 to count - 1, each of about `size` bytes.
void logEvents(int count, int size)
{
    const QString padding(size, QLatin1Char('x'));
    for (int n = 0; n < count; ++n)
        Analytics::shared().logEvent(QStringLiteral("Test Event"),
                                     {{QStringLiteral("n"), n}, {QStringLiteral("padding"), padding}});
}

} // namespace

class TestEventLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void fullLogMovesAside_data();
    void fullLogMovesAside();
    void logFromBeforeTheBoundStartsAfresh();
    void logThatCannotMoveAsideStartsAfresh();

private:
    std::unique_ptr<TempDataDir> m_data;
};

void TestEventLog::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    // Each event is mirrored to the console as an info line: thousands here.
    Log::setConsoleVerbose(false);
}

void TestEventLog::init()
{
    QFile::remove(Analytics::logFilePath());
    QFile::remove(Analytics::previousLogFilePath());
    QDir(Analytics::previousLogFilePath()).removeRecursively();
}

void TestEventLog::fullLogMovesAside_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    // About 64 KiB a line, 16 lines to a full log.
    QTest::newRow("within the limit") << 10 << 64 * 1024;
    QTest::newRow("past the limit") << 20 << 64 * 1024;
    QTest::newRow("past it twice") << 40 << 64 * 1024;
    QTest::newRow("past it many times") << 100 << 64 * 1024;
    // Many small events, as a player's log fills.
    QTest::newRow("small events") << 12000 << 100;
}

void TestEventLog::fullLogMovesAside()
{
    QFETCH(int, count);
    QFETCH(int, size);
    logEvents(count, size);

    const QString log = Analytics::logFilePath();
    const QString previous = Analytics::previousLogFilePath();
    QVERIFY(QFileInfo(log).size() <= Analytics::logSizeLimit);
    QVERIFY(QFileInfo(previous).size() <= Analytics::logSizeLimit);
    QVERIFY2(!QFileInfo::exists(log + QStringLiteral(".2")), "only one older log is kept");
    const QList<int> newest = eventNumbers(log);
    const QList<int> older = eventNumbers(previous);
    // Whole events, in order, the newest last, none lost between the two.
    const QList<int> both = older + newest;
    QVERIFY(!newest.isEmpty());
    QCOMPARE(newest.last(), count - 1);
    for (int i = 0; i < both.size(); ++i)
        QCOMPARE(both.at(i), count - both.size() + i);
    // The two hold no less than a full log's worth when there was that much.
    const qint64 written = QFileInfo(log).size() + QFileInfo(previous).size();
    if (qint64(count) * size > 2 * Analytics::logSizeLimit)
        QVERIFY(written > Analytics::logSizeLimit);
    if (qint64(count) * (size + 100) <= Analytics::logSizeLimit)
        QVERIFY(!QFileInfo::exists(previous));
}

// A log grown without bound by an earlier version is not kept aside whole.
void TestEventLog::logFromBeforeTheBoundStartsAfresh()
{
    QFile log(Analytics::logFilePath());
    QVERIFY(log.open(QIODevice::WriteOnly));
    const QByteArray line = R"({"event":"Old Event","properties":{},"time":"2026-01-01T00:00:00.000Z"})"
                            "\n";
    for (qint64 written = 0; written <= 3 * Analytics::logSizeLimit; written += line.size())
        log.write(line);
    log.close();
    logEvents(1, 10);
    QCOMPARE(eventNumbers(Analytics::logFilePath()), QList<int>{0});
    QVERIFY(QFileInfo(Analytics::previousLogFilePath()).size() <= Analytics::logSizeLimit);
}

// What stands where the older log goes (here a folder) cannot be replaced:
// the log starts afresh rather than grow, says so, and the event is kept.
void TestEventLog::logThatCannotMoveAsideStartsAfresh()
{
    QVERIFY(QDir().mkpath(Analytics::previousLogFilePath() + QStringLiteral("/kept")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("full event log could not be moved")));
    logEvents(20, 64 * 1024);
    QVERIFY(QFileInfo(Analytics::logFilePath()).size() <= Analytics::logSizeLimit);
    QCOMPARE(eventNumbers(Analytics::logFilePath()).last(), 19);
    QVERIFY(QFileInfo(Analytics::previousLogFilePath() + QStringLiteral("/kept")).isDir());
}

QTEST_GUILESS_MAIN(TestEventLog)
#include "tst_eventlog.moc"
