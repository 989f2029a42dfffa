/*
 * Tests two remote checks. RemoteSwitch downloads an initialisation document and ends the app
 * through a terminate hook when the document holds "brimvale": true. RemoteConfiguration fetches
 * and activates a remote configuration, reads the review version from it, and calls a router once
 * per cycle. The switch tests run against a LocalHttpServer on the loopback, are skipped without
 * one, and check request counts, paths, console messages and the thread the hook ran on. The
 * configuration tests use FakeRemoteConfig, whose stored completions the test calls by hand to
 * choose when and how each fetch and activation ends. cleanup resets the shared AppConfig after
 * every test.
 */
#include "TestSupport.h"
#include "platform/services/RemoteConfiguration.h"
#include "platform/services/RemoteSwitch.h"
#include "platform/AppConfig.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RemoteConfigClient.h"
#include "LocalHttpServer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A remote configuration that answers when the test says so.
class FakeRemoteConfig : public RemoteConfig {
public:
    void setDefaults(const QVariantMap& values) override { defaults = values; }
    // Nothing answers here: the completion is kept until the test calls fetchDone. Each call
    // overwrites fetchDone, so a test that wants an earlier cycle's completion must copy it before
    // the next fetch starts.
    void fetch(int expirationSeconds, FetchCompletion completion) override
    {
        expirations.append(expirationSeconds);
        fetchDone = std::move(completion);
    }
    // Counts the calls and keeps the completion in the same way, so the test decides whether
    // activation succeeds and with what error text.
    void activate(ActivateCompletion completion) override
    {
        ++activations;
        activateDone = std::move(completion);
    }
    // Reads only `active`, never `defaults`; a key missing from `active` gives nullopt, which the
    // "success without the value" row expects to end up as an empty review version.
    std::optional<QString> stringValue(const QString& key) const override
    {
        if (!active.contains(key))
            return std::nullopt;
        return active.value(key).toString();
    }

    // What the manager passed to setDefaults; fetchCycle checks that it holds reviewVersion "1.0"
    // before any answer arrives.
    QVariantMap defaults;
    QVariantMap active;
    // One entry per fetch call, so {5} after construction means the constructor fetched exactly
    // once, with an expiration of 5 seconds.
    QList<int> expirations;
    int activations = 0;
    FetchCompletion fetchDone;
    ActivateCompletion activateDone;
};

// Stands in for ending the app: notes the exit code and the thread it ran on.
struct TerminateProbe {
    QList<int> codes;
    bool onMainThread = true;

    RemoteSwitch::TerminateHook hook()
    {
        // The lambda holds a pointer to the probe, so the probe must still exist whenever the hook
        // is called.
        return [this](int code) {
            codes.append(code);
            // Starts true and is and-ed on every call, so a single call off the main thread leaves
            // it false for the rest of the test.
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

// Builds a JSON object whose first member is `member`, followed by a padding string; for example,
// padded("\"brimvale\": true", 3) gives {"brimvale": true, "padding": "xxx"}.
QByteArray padded(const QByteArray& member, qsizetype size)
{
    return "{" + member + R"(, "padding": ")" + QByteArray(size, 'x') + "\"}";
}

} // namespace

class TestRemoteChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void initialisationDocument_data();
    void initialisationDocument();
    void refusedAddressesMakeNoRequest_data();
    void refusedAddressesMakeNoRequest();
    void switchedOffTwiceStopsOnce();
    void usesTheConfiguredAddress();
    void stopsOnTheMainThread();
    void switchObeysOnlyItsOwnAddress_data();
    void switchObeysOnlyItsOwnAddress();

    void fetchCycle_data();
    void fetchCycle();
    void laterCycleRoutesAgain();
    void routerSetLateStillRoutesOnce();
    void realClientWithoutAddressRoutes();
    void realClientReadsTheReviewVersion();
    void reviewMode_data();
    void reviewMode();
    void appVersionIsTheApplications();

private:
    // A temporary data folder made once in initTestCase and shared by every test in the case.
    std::unique_ptr<TempDataDir> m_data;
};

void TestRemoteChecks::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
}

void TestRemoteChecks::cleanup()
{
    // Runs after every test, so the address usesTheConfiguredAddress puts in the shared
    // configuration never reaches a later test.
    AppConfig::setShared(AppConfig());
}

void TestRemoteChecks::initialisationDocument_data()
{
    QTest::addColumn<QString>("serve"); // "answer", or "refused" for a port nobody listens on
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("sendsLength");
    QTest::addColumn<bool>("terminates");
    QTest::addColumn<QString>("console"); // a warning expected on the console

    // Only a 200 answer holding a JSON object whose brimvale member is the Boolean true
    // terminates; a string, a number, null, an array, a 503 or an oversized body all leave the app
    // running.
    const QString answer = QStringLiteral("answer");
    QTest::newRow("true") << answer << 200 << QByteArray(R"({"brimvale": true})") << true << true
                          << QString();
    QTest::newRow("true among others")
        << answer << 200 << QByteArray(R"({"other": 1, "brimvale": true})") << true << true << QString();
    QTest::newRow("false") << answer << 200 << QByteArray(R"({"brimvale": false})") << true << false
                           << QString();
    QTest::newRow("empty object") << answer << 200 << QByteArray("{}") << true << false << QString();
    QTest::newRow("string true") << answer << 200 << QByteArray(R"({"brimvale": "true"})") << true << false
                                 << QString();
    QTest::newRow("number") << answer << 200 << QByteArray(R"({"brimvale": 1})") << true << false
                            << QString();
    QTest::newRow("null") << answer << 200 << QByteArray(R"({"brimvale": null})") << true << false
                          << QString();
    QTest::newRow("top-level array") << answer << 200 << QByteArray(R"([{"brimvale": true}])") << true
                                     << false << QString();
    QTest::newRow("not JSON") << answer << 200 << QByteArray("brimvale = true") << true << false
                              << QStringLiteral("not JSON");
    QTest::newRow("empty body") << answer << 200 << QByteArray() << true << false << QString();
    QTest::newRow("server error") << answer << 503 << QByteArray(R"({"brimvale": true})") << true << false
                                  << QString();
    // Both oversized rows hold "brimvale": true within a 70'000-character padding; the first sends
    // its length, the second does not, and neither may terminate.
    QTest::newRow("oversized") << answer << 200 << padded(R"("brimvale": true)", 70'000) << true << false
                               << QString();
    QTest::newRow("oversized, no length")
        << answer << 200 << padded(R"("brimvale": true)", 70'000) << false << false << QString();
    // Uses LocalHttpServer::refusedUrl, where nobody listens, so the server's requestCount stays
    // 0.
    QTest::newRow("connection refused")
        << QStringLiteral("refused") << 0 << QByteArray() << true << false << QString();
}

void TestRemoteChecks::initialisationDocument()
{
    SKIP_WITHOUT_LOOPBACK();
    QFETCH(QString, serve);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, sendsLength);
    QFETCH(bool, terminates);
    QFETCH(QString, console);

    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.setResponse(status, body);
    server.setSendsLength(sendsLength);
    const QString address = serve == QLatin1String("refused") ? LocalHttpServer::refusedUrl() : server.url();

    RemoteSwitch manager;
    TerminateProbe probe;
    manager.setTerminateHook(probe.hook());
    // Expected messages are declared before the fetch starts, because QTest only matches messages
    // declared before they are printed.
    if (!console.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(console));
    if (terminates)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("switched off remotely")));

    // True means a download was started; the test then waits up to 5 seconds for downloadsInFlight
    // to fall back to 0 before it reads any result.
    QVERIFY(manager.fetchInitialization(address));
    QTRY_COMPARE_WITH_TIMEOUT(manager.downloadsInFlight(), 0, 5000);
    QCOMPARE(server.requestCount(), serve == QLatin1String("refused") ? 0 : 1);
    QCOMPARE(probe.codes, terminates ? QList<int>{RemoteSwitch::exitCode} : QList<int>{});
    // A zero exit code would be indistinguishable from a normal exit, so the code the hook
    // receives must differ from it.
    QVERIFY(RemoteSwitch::exitCode != 0);
    QVERIFY(probe.onMainThread);
}

void TestRemoteChecks::refusedAddressesMakeNoRequest_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("complains");

    // Empty and blank addresses are refused silently; every other row must log a message that
    // names initializationUrl.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank") << QStringLiteral("   ") << false;
    QTest::newRow("plain http elsewhere") << QStringLiteral("http://init.example.test/doc.json") << true;
    QTest::newRow("file") << QStringLiteral("file:///tmp/doc.json") << true;
    QTest::newRow("ftp to this machine") << QStringLiteral("ftp://127.0.0.1/doc.json") << true;
    QTest::newRow("malformed") << QStringLiteral("https://[::1/doc.json") << true;
    QTest::newRow("relative") << QStringLiteral("doc.json") << true;
}

void TestRemoteChecks::refusedAddressesMakeNoRequest()
{
    QFETCH(QString, address);
    QFETCH(bool, complains);

    RemoteSwitch manager;
    TerminateProbe probe;
    manager.setTerminateHook(probe.hook());
    if (complains)
        QTest::ignoreMessage(address.startsWith(QLatin1String("https://[")) ||
                                     !address.contains(QLatin1Char(':'))
                                 ? QtWarningMsg
                                 : QtCriticalMsg,
                             QRegularExpression(QStringLiteral("initializationUrl")));
    // A refused address returns false and starts no download, so nothing is in flight right after
    // the call.
    QVERIFY(!manager.fetchInitialization(address));
    QCOMPARE(manager.downloadsInFlight(), 0);
    QVERIFY(probe.codes.isEmpty());
}

void TestRemoteChecks::switchedOffTwiceStopsOnce()
{
    SKIP_WITHOUT_LOOPBACK();
    LocalHttpServer server;
    server.setResponse(200, R"({"brimvale": true})");
    RemoteSwitch manager;
    TerminateProbe probe;
    manager.setTerminateHook(probe.hook());
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("switched off remotely")));

    // Two documents that both switch the app off: the server sees 2 requests, but the hook runs
    // only once.
    QVERIFY(manager.fetchInitialization(server.url()));
    QVERIFY(manager.fetchInitialization(server.url()));
    QTRY_COMPARE(manager.downloadsInFlight(), 0);
    QCOMPARE(server.requestCount(), 2);
    QCOMPARE(probe.codes, QList<int>{RemoteSwitch::exitCode});
}

void TestRemoteChecks::usesTheConfiguredAddress()
{
    SKIP_WITHOUT_LOOPBACK();
    LocalHttpServer server;
    server.setResponse(200, R"({"brimvale": false})");
    AppConfig::setShared(AppConfig::fromText(QStringLiteral("[network]\ninitializationUrl = ") + server.url(),
                                             QStringLiteral("test")));
    RemoteSwitch manager;
    // Without an argument the address comes from the shared AppConfig's [network]
    // initializationUrl key.
    manager.fetchInitialization();
    // The download counts as in flight straight after the call, before any answer.
    QCOMPARE(manager.downloadsInFlight(), 1);
    QTRY_COMPARE(manager.downloadsInFlight(), 0);
    QCOMPARE(server.requestCount(), 1);

    AppConfig::setShared(AppConfig());
    manager.fetchInitialization();
    // With the default configuration there is no address, so no download starts.
    QCOMPARE(manager.downloadsInFlight(), 0);
}

void TestRemoteChecks::stopsOnTheMainThread()
{
    RemoteSwitch manager;
    TerminateProbe probe;
    manager.setTerminateHook(probe.hook());
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("switched off remotely")));

    // The document is handed in from a worker thread; the probe shows the hook still ran on the
    // main thread, and the test waits for it with QTRY_COMPARE after the worker has finished.
    std::unique_ptr<QThread> worker(QThread::create(
        [&manager] { manager.onDidLoadInitialization(QByteArray(R"({"brimvale": true})"), QString()); }));
    worker->start();
    QVERIFY(worker->wait(5000));
    QTRY_COMPARE(probe.codes.size(), 1);
    QVERIFY(probe.onMainThread);
}

void TestRemoteChecks::switchObeysOnlyItsOwnAddress_data()
{
    QTest::addColumn<bool>("samePort"); // moved to another path of the configured server; else to another one

    QTest::newRow("another path") << true;
    QTest::newRow("another port on this machine") << false;
}

void TestRemoteChecks::switchObeysOnlyItsOwnAddress()
{
    SKIP_WITHOUT_LOOPBACK();
    QFETCH(bool, samePort);

    LocalHttpServer configured;
    LocalHttpServer other;
    configured.setResponse(200, R"({"brimvale": true})");
    other.setResponse(200, R"({"brimvale": true})");
    // /document answers with a 307 either to /moved on the same server or to the root of the other
    // server.
    configured.setRedirect(QStringLiteral("/document"), 307,
                           samePort ? configured.url(QStringLiteral("/moved")) : other.url());

    RemoteSwitch manager;
    TerminateProbe probe;
    manager.setTerminateHook(probe.hook());
    // Only a redirect on the same host and port is followed and obeyed; a redirect to another port
    // is refused with an info message, and the other server never receives a request.
    if (samePort)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("switched off remotely")));
    else
        QTest::ignoreMessage(QtInfoMsg, "initialisation document not loaded: the server redirected to an address "
                                        "the game does not use");
    QVERIFY(manager.fetchInitialization(configured.url()));
    QTRY_COMPARE(manager.downloadsInFlight(), 0);
    QCOMPARE(other.requestCount(), 0);
    const QStringList requested = samePort ? QStringList{QStringLiteral("/document"), QStringLiteral("/moved")}
                                           : QStringList{QStringLiteral("/document")};
    QCOMPARE(configured.requestedPaths(), requested);
    QCOMPARE(probe.codes, samePort ? QList<int>{RemoteSwitch::exitCode} : QList<int>{});
}

void TestRemoteChecks::fetchCycle_data()
{
    QTest::addColumn<QString>("fetchError");
    QTest::addColumn<QString>("activateError"); // only when the fetch succeeds
    QTest::addColumn<QVariantMap>("active");
    QTest::addColumn<bool>("activates");
    QTest::addColumn<std::optional<QString>>("reviewVersion");
    QTest::addColumn<QString>("console"); // the last line expected

    QTest::newRow("fetch error") << QStringLiteral("offline") << QString() << QVariantMap() << false
                                 << std::optional<QString>(QStringLiteral("1.0"))
                                 << QStringLiteral("CONFIG ERROR offline");
    QTest::newRow("activate error") << QString() << QStringLiteral("disk full") << QVariantMap() << true
                                    << std::optional<QString>(QStringLiteral("1.0"))
                                    << QStringLiteral("CONFIG ERROR disk full");
    QTest::newRow("success with a value")
        << QString() << QString() << QVariantMap{{QStringLiteral("reviewVersion"), QStringLiteral("1.1")}}
        << true << std::optional<QString>(QStringLiteral("1.1")) << QStringLiteral("ACTIVATED 1.1");
    QTest::newRow("success without the value") << QString() << QString() << QVariantMap() << true
                                               << std::optional<QString>() << QStringLiteral("ACTIVATED");
}

void TestRemoteChecks::fetchCycle()
{
    QFETCH(QString, fetchError);
    QFETCH(QString, activateError);
    QFETCH(QVariantMap, active);
    QFETCH(bool, activates);
    QFETCH(std::optional<QString>, reviewVersion);
    QFETCH(QString, console);

    auto owned = std::make_unique<FakeRemoteConfig>();
    FakeRemoteConfig* config = owned.get();
    config->active = active;
    // The constructor logs "fetching" and starts the first fetch at once, before setRouter, with
    // the "1.0" default already in place.
    QTest::ignoreMessage(QtInfoMsg, "fetching");
    RemoteConfiguration manager(std::move(owned));
    int routes = 0;
    manager.setRouter([&] { ++routes; });

    QCOMPARE(config->expirations, QList<int>{5});
    QCOMPARE(config->defaults.value(QStringLiteral("reviewVersion")).toString(), QStringLiteral("1.0"));
    QCOMPARE(manager.reviewVersion, std::optional<QString>(QStringLiteral("1.0")));
    QVERIFY(config->fetchDone);

    if (!fetchError.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(console));
    else
        QTest::ignoreMessage(QtInfoMsg, "FETCHC OMPLETED");
    // An empty error means the fetch succeeded, which must lead to exactly one activate call; any
    // error skips activation.
    config->fetchDone(fetchError);
    QCOMPARE(config->activations, activates ? 1 : 0);
    if (activates) {
        // The console column is matched as a prefix: "^" followed by the escaped text.
        QTest::ignoreMessage(activateError.isEmpty() ? QtInfoMsg : QtWarningMsg,
                             QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(console)));
        config->activateDone(true, activateError);
    }

    // The router call does not happen inside the completion itself; it must take the event loop to
    // arrive.
    QCOMPARE(routes, 0); // routing waits for the event loop
    QTRY_COMPARE(routes, 1);
    QCOMPARE(manager.reviewVersion, reviewVersion);
    QCoreApplication::processEvents(); // a second route would have been queued by now
    QCOMPARE(routes, 1);
}

void TestRemoteChecks::laterCycleRoutesAgain()
{
    auto owned = std::make_unique<FakeRemoteConfig>();
    FakeRemoteConfig* config = owned.get();
    RemoteConfiguration manager(std::move(owned));
    int routes = 0;
    manager.setRouter([&] { ++routes; });

    // Copied before manager.fetch() replaces fetchDone with the second cycle's completion.
    RemoteConfig::FetchCompletion first = config->fetchDone;
    manager.fetch();
    // The first cycle's answer comes after the second started: only the
    // second cycle routes.
    first(QStringLiteral("late"));
    // The second cycle's failure is the one that routes, so routes becomes 1 and stays there.
    config->fetchDone(QStringLiteral("offline"));
    QTRY_COMPARE(routes, 1);
    QCoreApplication::processEvents();
    QCOMPARE(routes, 1);

    // A cycle started after the last one finished routes again, bringing the count to 2.
    manager.fetch();
    config->fetchDone(QStringLiteral("offline"));
    QTRY_COMPARE(routes, 2);
}

void TestRemoteChecks::routerSetLateStillRoutesOnce()
{
    auto owned = std::make_unique<FakeRemoteConfig>();
    FakeRemoteConfig* config = owned.get();
    RemoteConfiguration manager(std::move(owned));
    // The cycle ends before any router is set, so its route has nobody to take it yet.
    config->fetchDone(QStringLiteral("offline"));
    QCoreApplication::processEvents(); // the route falls due with no router to take it

    int routes = 0;
    // Setting a router afterwards delivers the pending route once; setting another router below
    // does not repeat it.
    manager.setRouter([&] { ++routes; });
    QTRY_COMPARE(routes, 1);
    manager.setRouter([&] { ++routes; });
    QCoreApplication::processEvents();
    QCOMPARE(routes, 1);
}

void TestRemoteChecks::realClientWithoutAddressRoutes()
{
    QTest::ignoreMessage(QtInfoMsg, "CONFIG ERROR no remote configuration address"); // a normal set-up: no warning
    // A client with an empty address fails at info level only, still routes once, and leaves the
    // "1.0" default as the review version.
    RemoteConfiguration manager(std::make_unique<RemoteConfigClient>(QString()));
    int routes = 0;
    manager.setRouter([&] { ++routes; });
    QTRY_COMPARE(routes, 1);
    QCOMPARE(manager.reviewVersion, std::optional<QString>(QStringLiteral("1.0")));
}

void TestRemoteChecks::realClientReadsTheReviewVersion()
{
    SKIP_WITHOUT_LOOPBACK();
    LocalHttpServer server;
    server.setResponse(200, R"({"reviewVersion": "1.1.0"})");
    // The real client against the local server reads "1.1.0"; once the application version is set
    // to the same string, isReviewMode reports true.
    RemoteConfiguration manager(std::make_unique<RemoteConfigClient>(server.url()));
    int routes = 0;
    manager.setRouter([&] { ++routes; });
    QTRY_COMPARE_WITH_TIMEOUT(routes, 1, 5000);
    QCOMPARE(manager.reviewVersion, std::optional<QString>(QStringLiteral("1.1.0")));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.0"));
    QVERIFY(manager.isReviewMode());
}

void TestRemoteChecks::reviewMode_data()
{
    QTest::addColumn<std::optional<QString>>("appVersion");
    QTest::addColumn<std::optional<QString>>("reviewVersion");
    QTest::addColumn<bool>("reviewMode");

    const std::optional<QString> none;
    const std::optional<QString> v10(QStringLiteral("1.0"));
    const std::optional<QString> v11(QStringLiteral("1.1"));
    // Review mode holds only when both versions are present and equal; any missing version gives
    // false.
    QTest::newRow("equal") << v11 << v11 << true;
    QTest::newRow("different") << v11 << v10 << false;
    QTest::newRow("no app version") << none << v10 << false;
    QTest::newRow("no review version") << v10 << none << false;
    QTest::newRow("neither") << none << none << false;
}

void TestRemoteChecks::reviewMode()
{
    QFETCH(std::optional<QString>, appVersion);
    QFETCH(std::optional<QString>, reviewVersion);
    QFETCH(bool, reviewMode);
    QCOMPARE(RemoteConfiguration::isReviewMode(appVersion, reviewVersion), reviewMode);
}

void TestRemoteChecks::appVersionIsTheApplications()
{
    // An empty application version is reported as nullopt, not as an empty string.
    QCoreApplication::setApplicationVersion(QString());
    QCOMPARE(RemoteConfiguration::appVersion(), std::nullopt);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.0"));
    QCOMPARE(RemoteConfiguration::appVersion(), std::optional<QString>(QStringLiteral("1.1.0")));
}

QTEST_GUILESS_MAIN(TestRemoteChecks)
#include "tst_remote_checks.moc"
