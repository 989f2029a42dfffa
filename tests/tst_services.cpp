/*
 * Checks the game's services (settings parsing, link opening, ads, permissions, remote
 * configuration, analytics upload and the address and redirect rules behind downloads) without
 * leaving this machine. Network cases talk to LocalHttpServer or ChunkedHttpServer on loopback and
 * skip through SKIP_WITHOUT_LOOPBACK when loopback is down, and loopbackProbeAgreesWithTheSystem
 * checks that probe against raw system sockets. ConsoleCapture, Exchange and FetchProbe record log
 * lines and completions so a test can tell how often a callback ran and what was logged.
 * runExchange drives one of the three client kinds through a single exchange, so the redirect
 * tables cover a plain download, an upload and a configuration fetch alike. Settings come from
 * files made by writeConfig and named through BRIMVALE_CONFIG, which cleanup() clears after every
 * test.
 */
#include "TestSupport.h"
#include "platform/Analytics.h"
#include "platform/AppConfig.h"
#include "platform/services/AdMeasurementReporter.h"
#include "platform/services/AdMediationClient.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/services/AttributionClient.h"
#include "platform/services/AttributionDelegate.h"
#include "platform/services/Download.h"
#include "platform/services/ExternalLinks.h"
#include "platform/services/NotificationPermission.h"
#include "platform/services/RedirectPolicy.h"
#include "platform/services/RemoteConfigClient.h"
#include "platform/services/RewardedAd.h"
#include "platform/services/RewardedAdClient.h"
#include "platform/services/SocialClient.h"
#include "platform/services/TrackingPermission.h"
#include "ChunkedHttpServer.h"
#include "LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <limits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

// Whether this process can listen on 127.0.0.1 and connect there, asked of
// the system's own sockets rather than of Qt's.
bool systemLoopbackWorks()
{
    // Both sockets are made before anything is checked, so the close loop below treats them alike;
    // a failed socket() leaves -1, which the expression and the loop each test for.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets bind() pick any free port; getsockname() then writes the chosen port
    // back into `address`, so connect() aims at the real listener.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname() reads and updates `length`, so it starts at the full size of `address`.
    socklen_t length = sizeof address;
    // A connection to a listening loopback socket is made or refused at once.
    const bool works = server >= 0 && client >= 0 &&
                       ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::listen(server, 1) == 0 &&
                       ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                       ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Each descriptor that was opened is closed whether or not the probe succeeded, so calling
    // this again leaks nothing.
    for (const int fd : {client, server})
        if (fd >= 0)
            ::close(fd);
    return works;
}

/// The adapter's side of a load: what it was asked for, answered with a
/// plain ad on the next turn.
class RecordingAdapter : public RewardedAdAdapter {
public:
    // Only the delay is recorded; the unit and amount go into the ad. The answer is posted with a
    // context object, so it runs on a later event-loop turn and Qt drops it if `context` is
    // destroyed first, which rewardedAdLoadsNeverReachAGoneScreen relies on.
    void fetch(const QString& unit, qint64 amount, double delay, QObject* context,
               RewardedAds::LoadCompletion done) override
    {
        // Lets rewardedAdLoads check the delay the client took from the settings, e.g. 0.25 for
        // rewardedLoadSeconds=0.25.
        delays.append(delay);
        QTimer::singleShot(0, context, [=] { done(new PlainAd(unit, amount, context), QString()); });
    }
    // One entry per fetch, in call order; a test expecting a single load compares it to a one-item
    // list.
    QList<double> delays;

private:
    // The ad handed back on every fetch: it carries the unit and amount it was made with and needs
    // no screen to show.
    class PlainAd : public RewardedAd {
    public:
        using RewardedAd::RewardedAd;

    protected:
        // Reports success without touching the parent widget or the error text.
        bool show(QWidget*, QString*) override { return true; }
    };
};

// Keeps every console line written while it lives (and still lets QtTest see them).
class ConsoleCapture {
public:
    // The static handler can only reach an instance through s_capture, so a single capture is live
    // at a time; the handler it replaces is kept to be restored and forwarded to.
    ConsoleCapture()
    {
        s_capture = this;
        m_previous = qInstallMessageHandler(&ConsoleCapture::handle);
        // A static copy of the previous handler, so the static handle() can forward every message
        // on and QtTest's ignoreMessage still matches and prints.
        s_previous = m_previous;
    }
    // The previous handler goes back before s_capture is cleared, so from here on handle() is no
    // longer called for this instance.
    ~ConsoleCapture()
    {
        qInstallMessageHandler(m_previous);
        s_capture = nullptr;
    }
    // A copy's destructor would restore the handler and clear s_capture a second time, behind the
    // original's back.
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Every message of every type, in the order it arrived.
    const QStringList& lines() const { return m_lines; }
    /// The warnings of one logging category.
    const QStringList warnings(const QString& category) const { return m_warnings.value(category); }

private:
    // Records only while a capture is live; warnings are also filed under their logging category's
    // name, which is how runExchange tells the uploader's warnings from the configuration
    // client's.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_capture) {
            s_capture->m_lines.append(message);
            if (type == QtWarningMsg)
                s_capture->m_warnings[QString::fromUtf8(context.category)].append(message);
        }
        // Forwarding keeps QtTest's own handling, so an ignored message is still matched and an
        // unexpected one still shows.
        if (s_previous)
            s_previous(type, context, message);
    }

    // Each message text alone, without type or category.
    QStringList m_lines;
    // Warning texts per category; a category with no warnings has no entry, and warnings() then
    // gives an empty list.
    QHash<QString, QStringList> m_warnings;
    // Restored by the destructor.
    QtMessageHandler m_previous = nullptr;
    // The live capture, or null when none is.
    static inline ConsoleCapture* s_capture = nullptr;
    // Read by the static handle(); stays set after the capture ends, which is harmless since
    // handle() is then no longer installed.
    static inline QtMessageHandler s_previous = nullptr;
};

// True once every request the downloads made is finished and deleted (each
// takes its timeout along): after that nothing of theirs can fire.
bool noRequestLeft()
{
    // Runs pending deleteLater() calls now, so a reply that finished but was not yet deleted does
    // not count as left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // findChildren() searches the whole tree under the application object, so only replies
    // somewhere beneath it are seen.
    return QCoreApplication::instance()->findChildren<QNetworkReply*>().isEmpty();
}

// Records a download's completions.
struct Exchange {
    // Counts completions so a second one shows up as 2 rather than hiding behind a repeated value.
    int calls = 0;
    // Holds the received body, or nothing when the download failed; runExchange expects a body
    // exactly when the error is empty.
    std::optional<QByteArray> body;
    // Empty on success, else the reason; overwritten by each completion, so it holds the last one.
    QString error;

    // The lambda captures `this`, so the Exchange must outlive any download that can still
    // complete; each test keeps it on the stack until its completions are counted.
    Download::Completion completion()
    {
        return [this](const std::optional<QByteArray>& received, const QString& why) {
            ++calls;
            body = received;
            error = why;
        };
    }
};

// Records every fetch completion, so a test can tell "once" from "twice".
struct FetchProbe {
    // Counts completions so a completion that runs twice fails a comparison with 1.
    int calls = 0;
    // The last completion's error; empty when the fetch succeeded.
    QString error;

    // Captures `this`, so the probe must outlive the fetch; destroyedClientDropsItsCompletion
    // depends on the client dropping this completion when it goes first.
    RemoteConfig::FetchCompletion completion()
    {
        // Each call overwrites the error, so after two calls only the second is kept.
        return [this](const QString& fetchError) {
            ++calls;
            error = fetchError;
        };
    }
};

// The three ways the game talks to a server through Download: a plain
// download, an analytics upload (a POST with the key) and the remote
// configuration's fetch.
QStringList clientKinds()
{
    // The exact names runExchange compares against; anything other than "download" or "upload" is
    // run as a configuration fetch.
    return {QStringLiteral("download"), QStringLiteral("upload"), QStringLiteral("configuration")};
}

// Runs one exchange through `client` (one of clientKinds()) to `url`, and
// checks that it ends with `error` (empty: it succeeds) and that an upload
// or a fetch that fails says exactly that in the log, once.
void runExchange(const QString& client, const QString& url, const QString& error)
{
    // Starts before the client runs, so every warning of this exchange is captured; its destructor
    // at the end of the function restores the previous handler.
    ConsoleCapture console;
    // A download has a completion, so the error and body are checked directly; the other two kinds
    // report failure only through the log.
    if (client == QLatin1String("download")) {
        Exchange exchange;
        // Default options and no context object: the completion is tied to nothing that could be
        // destroyed.
        Download::get(QUrl(url), {}, nullptr, exchange.completion());
        // Must reach exactly 1: the wait ends on the first completion and the comparison fails on
        // a second one seen by then.
        QTRY_COMPARE(exchange.calls, 1);
        QCOMPARE(exchange.error, error);
        // A successful download always has a body, even an empty one; a failed one never has.
        QCOMPARE(exchange.body.has_value(), error.isEmpty());
    } else if (client == QLatin1String("upload")) {
        // create() gives null for an address the uploader will not send to (see
        // analyticsAddressMustBeSafe), so that is checked before use.
        auto uploader = AnalyticsUploader::create(url, QStringLiteral("key-123"));
        QVERIFY(uploader);
        // The whole expected line, e.g. "an event could not be sent: the server redirects in a
        // loop" for a redirect loop.
        const QString logged = QStringLiteral("an event could not be sent: ") + error;
        // ignoreMessage() fails the test if the line never comes, so it is set only when an error
        // is expected.
        if (!error.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
        uploader->send(R"({"event": "Started Over"})");
        // The uploader has no completion callback; inFlight() dropping to 0 marks the end of the
        // exchange.
        QTRY_COMPARE(uploader->inFlight(), 0);
        // Exactly the one warning on failure and none on success, so a failure logged twice, or
        // logged on success, is caught.
        QCOMPARE(console.warnings(QStringLiteral("brimvale.analytics")),
                 error.isEmpty() ? QStringList() : QStringList{logged});
    } else {
        // A configuration client aimed straight at `url`; its defaults stay empty, since only the
        // error is checked here.
        RemoteConfigClient config(url);
        // Like the upload's, the whole warning line is known in advance.
        const QString logged = QStringLiteral("remote configuration fetch failed: ") + error;
        if (!error.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
        FetchProbe probe;
        // An expiration of 0 makes the fetch go to the server instead of reusing an earlier fetch
        // (see fetchWithinExpirationReusesTheLastFetch).
        config.fetch(0, probe.completion());
        QTRY_COMPARE(probe.calls, 1);
        // The completion gets the bare reason, without the log line's prefix.
        QCOMPARE(probe.error, error);
        QCOMPARE(console.warnings(QStringLiteral("brimvale.services")),
                 error.isEmpty() ? QStringList() : QStringList{logged});
    }
}

// Settings file covering every key the game reads. It includes a comment line, spaces around
// values, an empty item in a comma list and a quoted value, so
// configReadsEverySettingFromTheNamedFile shows "device-a, device-b ,,device-c" coming back as
// three trimmed ids and "unit-gold" losing its quotes.
const QByteArray fullConfig = R"(; Brimvale service settings
[ads]
mediationSdkKey = sdk-key-123
testDeviceIds = device-a, device-b ,,device-c
rewardedAdUnit = unit-plain
rewardedAdUnit.gold = "unit-gold"

[analytics]
apiKey=analytics-key
endpoint=https://events.example.test/v1

[attribution]
developerKey=dev-key
appStoreId=id123
trackingWaitSeconds=15

[social]
appId=social-1

[network]
initializationUrl=https://init.example.test/doc.json
remoteConfigUrl=https://config.example.test/doc.json

[support]
email=help@example.test

[stores]
brimvale=https://store.example.test/brimvale
tidewell=https://store.example.test/tidewell
)";

// While it lives, every request of the process that is not for this machine
// goes to `server` instead, as to a proxy: a test whose client follows a
// redirect it should have refused still talks to nothing but loopback.
class LoopbackProxy {
public:
    // The proxy is set for the whole application, so it reaches the network clients made deep
    // inside the code under test without handing them anything.
    explicit LoopbackProxy(quint16 port)
    {
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    }
    // Goes back to no proxy at all rather than to any earlier setting, so later tests connect
    // directly.
    ~LoopbackProxy() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }
    // A copy's destructor would drop the proxy while the original still needs it.
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;
};

} // namespace

// Runs every private slot below as a test function; QtTest treats initTestCase and cleanup by
// name, not by their place in the list.
class TestServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void analyticsEventsAreSentWhenConfigured();
    void analyticsAddressMustBeSafe_data();
    void analyticsAddressMustBeSafe();
    void unwritableEventLogIsReported_data();
    void unwritableEventLogIsReported();
    void addressPolicy_data();
    void addressPolicy();
    void redirectsStayAtTheAddress_data();
    void redirectsStayAtTheAddress();
    void redirects_data();
    void redirects();
    // Runs once before the first test function, wherever it stands in this list.
    void initTestCase();
    // Runs after each test function and after each row of a data-driven one.
    void cleanup();

    void configReadsEverySettingFromTheNamedFile();
    void configDefaults();
    void unusableConfigFilesGiveTheDefaults_data();
    void unusableConfigFilesGiveTheDefaults();
    void trackingWaitSeconds_data();
    void trackingWaitSeconds();

    void linksOpenOnlyMailAndHttps_data();
    void linksOpenOnlyMailAndHttps();
    void linkNobodyOpensCompletesFalse();
    void mailUrlIsEncoded_data();
    void mailUrlIsEncoded();
    void supportMailNeedsAnAddress();

    void adMediationStartsOnlyWithAKey_data();
    void adMediationStartsOnlyWithAKey();
    void clientsNeverLogKeysOrAddresses();
    void permissionsAnswerAtOnce();
    void rewardedAdsReportTheHouseAdapter();
    void rewardedAdSettings_data();
    void rewardedAdSettings();
    void rewardedAdLoads_data();
    void rewardedAdLoads();
    void rewardedAdLoadsNeverReachAGoneScreen();

    void fetchOutcomes_data();
    void fetchOutcomes();
    void fetchWithoutAddressFailsOnTheNextTurn();
    void fetchRefusesPlainHttpElsewhere();
    void fetchWithinExpirationReusesTheLastFetch();
    void activateReportsChangesOnce();
    void destroyedClientDropsItsCompletion();
    void endlessChunkedBodyStopsAtTheCap_data();
    void endlessChunkedBodyStopsAtTheCap();
    void tricklingServerMeetsTheDeadline_data();
    void tricklingServerMeetsTheDeadline();
    void redirectLoopIsToldAsOne_data();
    void redirectLoopIsToldAsOne();
    void loopbackProbeAgreesWithTheSystem();

private:
    // Writes `contents` to a file in a fresh temporary folder and returns the file's path.
    QString writeConfig(const QByteArray& contents);

    // Made once for the whole suite and kept until it ends.
    std::unique_ptr<TempDataDir> m_data;
    // Holds the folder of the latest writeConfig() until cleanup() or the next call removes it.
    std::unique_ptr<QTemporaryDir> m_configDir;
};

// Every network test skips when the probe says loopback is down: a probe
// that always said so would skip them all, and every suite would pass.
void TestServices::loopbackProbeAgreesWithTheSystem()
{
    // Empty when loopback works, otherwise the reason, which becomes the failure message.
    const QString down = LocalHttpServer::loopbackUnavailable();
    // Checked in both directions: a probe that says up when the system cannot connect fails as
    // well as one that says down when it can.
    QVERIFY2(down.isEmpty() == systemLoopbackWorks(), qPrintable(down.isEmpty() ? QStringLiteral("the probe says up")
                                                                                : down));
}

void TestServices::initTestCase()
{
    // The data folder every test function shares.
    m_data = std::make_unique<TempDataDir>();
}

void TestServices::cleanup()
{
    // Removed so a later AppConfig::load() never finds a path left by this test.
    qunsetenv("BRIMVALE_CONFIG");
    // Deleting the QTemporaryDir removes the folder and the settings file in it.
    m_configDir.reset();
}

QString TestServices::writeConfig(const QByteArray& contents)
{
    // Each call replaces the previous folder, which is deleted with its file.
    m_configDir = std::make_unique<QTemporaryDir>();
    const QString path = m_configDir->filePath(QStringLiteral("brimvale.conf"));
    QFile file(path);
    // A short or failed write aborts the whole run, so a test never reads half a settings file.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write the test settings file");
    return path;
}

void TestServices::configReadsEverySettingFromTheNamedFile()
{
    // The variable names the file to load; toLocal8Bit gives the bytes the system expects for a
    // path.
    qputenv("BRIMVALE_CONFIG", writeConfig(fullConfig).toLocal8Bit());
    // The default path follows the variable when it is set.
    QCOMPARE(AppConfig::defaultFilePath(), qEnvironmentVariable("BRIMVALE_CONFIG"));

    const AppConfig config = AppConfig::load();
    QCOMPARE(config.adsMediationSdkKey(), QStringLiteral("sdk-key-123"));
    // Spaces are trimmed and the empty item between the two commas is dropped, leaving three ids.
    QCOMPARE(config.adsTestDeviceIds(), (QStringList{QStringLiteral("device-a"), QStringLiteral("device-b"),
                                                     QStringLiteral("device-c")}));
    QCOMPARE(config.rewardedAdUnit(), QStringLiteral("unit-plain"));
    // A named unit comes from its own key; the quotes around "unit-gold" are not part of the
    // value.
    QCOMPARE(config.rewardedAdUnit(QStringLiteral("gold")), QStringLiteral("unit-gold"));
    // A name with no key of its own falls back to the plain unit.
    QCOMPARE(config.rewardedAdUnit(QStringLiteral("silver")), QStringLiteral("unit-plain"));
    QCOMPARE(config.analyticsApiKey(), QStringLiteral("analytics-key"));
    QCOMPARE(config.analyticsEndpoint(), QStringLiteral("https://events.example.test/v1"));
    QCOMPARE(config.attributionDeveloperKey(), QStringLiteral("dev-key"));
    QCOMPARE(config.attributionAppStoreId(), QStringLiteral("id123"));
    QCOMPARE(config.attributionTrackingWaitSeconds(), 15);
    QCOMPARE(config.socialAppId(), QStringLiteral("social-1"));
    QCOMPARE(config.initializationUrl(), QStringLiteral("https://init.example.test/doc.json"));
    QCOMPARE(config.remoteConfigUrl(), QStringLiteral("https://config.example.test/doc.json"));
    QCOMPARE(config.supportEmail(), QStringLiteral("help@example.test"));
    QCOMPARE(config.storeUrl(QStringLiteral("brimvale")),
             QStringLiteral("https://store.example.test/brimvale"));
    QCOMPARE(config.storeUrl(QStringLiteral("tidewell")),
             QStringLiteral("https://store.example.test/tidewell"));
    // A store with no entry gives an empty string, not another store's address.
    QCOMPARE(config.storeUrl(QStringLiteral("marrowick")), QString());
}

void TestServices::configDefaults()
{
    // A default-constructed config, with nothing read from any file.
    const AppConfig config;
    QVERIFY(config.isEmpty());
    QCOMPARE(config.adsMediationSdkKey(), QString());
    QVERIFY(config.adsTestDeviceIds().isEmpty());
    // With no unit configured, any name gives "house".
    QCOMPARE(config.rewardedAdUnit(QStringLiteral("gold")), QStringLiteral("house"));
    QCOMPARE(config.initializationUrl(), QString());
    QCOMPARE(config.remoteConfigUrl(), QString());
    // 60 seconds is the wait used whenever the setting is missing or unusable (see
    // trackingWaitSeconds).
    QCOMPARE(config.attributionTrackingWaitSeconds(), 60);
    // Even with nothing configured there is some path for load() to try.
    QVERIFY(!AppConfig::defaultFilePath().isEmpty());
}

void TestServices::unusableConfigFilesGiveTheDefaults_data()
{
    // "missing" and "folder" remove the written file, so their contents never matter.
    QTest::addColumn<QByteArray>("contents"); // unused for "missing" and "folder"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("console"); // the error expected, empty for none

    // Only this row is a warning; every other unusable file is reported as critical (see the
    // ignoreMessage below).
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("missing")
                                  << QStringLiteral("no settings file at");
    QTest::newRow("a folder") << QByteArray() << QStringLiteral("folder") << QStringLiteral("cannot be read");
    // Full, valid contents, so only the permissions make the file unusable.
    QTest::newRow("unreadable") << fullConfig << QStringLiteral("unreadable")
                                << QStringLiteral("cannot be read");
    // The valid key before the bad line is dropped too: one bad line discards the whole file.
    QTest::newRow("line without =") << QByteArray("[ads]\nmediationSdkKey=abc\njust some words\n")
                                    << QStringLiteral("file") << QStringLiteral("expected key = value");
    // A group header without its closing bracket.
    QTest::newRow("unterminated group") << QByteArray("[ads\nmediationSdkKey=abc\n") << QStringLiteral("file")
                                        << QStringLiteral("group name");
    // A line that has "=" but nothing before it counts as no key at all.
    QTest::newRow("empty key") << QByteArray("[ads]\n= abc\n") << QStringLiteral("file")
                               << QStringLiteral("expected key = value");
    // The value's bytes are not valid UTF-8, so the file is refused as a whole.
    QTest::newRow("not UTF-8") << QByteArray("[ads]\nmediationSdkKey=\xff\xfe\n") << QStringLiteral("file")
                               << QStringLiteral("not UTF-8");
}

void TestServices::unusableConfigFilesGiveTheDefaults()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, kind);
    QFETCH(QString, console);

    // Written first even for the rows that remove it, so the path points into a folder that
    // exists.
    QString path = writeConfig(contents);
    if (kind == QLatin1String("missing")) {
        QFile::remove(path);
    } else if (kind == QLatin1String("folder")) {
        QFile::remove(path);
        // A folder at the file's path: it exists but cannot be read as a file.
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("unreadable")) {
        // Owner write only, so nobody has the read bit.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QFile probe(path);
        // Some users (e.g. root) read regardless of the bits; the row would test nothing there.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their permissions");
    }
    qputenv("BRIMVALE_CONFIG", path.toLocal8Bit());
    // The expected text is escaped so it is matched literally inside the longer message.
    QTest::ignoreMessage(kind == QLatin1String("missing") ? QtWarningMsg : QtCriticalMsg,
                         QRegularExpression(QRegularExpression::escape(console)));

    const AppConfig config = AppConfig::load();
    // Any unusable file gives a fully empty config, not a partial one.
    QVERIFY(config.isEmpty());
    QCOMPARE(config.adsMediationSdkKey(), QString());
    // The default wait, as in configDefaults.
    QCOMPARE(config.attributionTrackingWaitSeconds(), 60);
}

void TestServices::trackingWaitSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("warns");

    // A null text means no [attribution] group at all, not an empty value.
    QTest::newRow("unset") << QString() << 60 << false;
    // Zero is a usable wait, not a fallback to the default.
    QTest::newRow("zero") << QStringLiteral("0") << 0 << false;
    QTest::newRow("thirty") << QStringLiteral("30") << 30 << false;
    // A negative number and words both fall back to 60 and warn.
    QTest::newRow("negative") << QStringLiteral("-1") << 60 << true;
    QTest::newRow("words") << QStringLiteral("a minute") << 60 << true;
}

void TestServices::trackingWaitSeconds()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QFETCH(bool, warns);

    // isNull() rather than isEmpty() tells the "unset" row from an empty value.
    const QString ini =
        text.isNull() ? QString() : QStringLiteral("[attribution]\ntrackingWaitSeconds=") + text;
    QString error;
    // Parses text directly; the second argument names the source for messages.
    const AppConfig config = AppConfig::fromText(ini, QStringLiteral("test"), &error);
    // A bad value is no parse error: fromText() reports nothing.
    QVERIFY(error.isEmpty());
    // Registered after fromText() and before the getter, so the test proves the warning comes when
    // the value is read.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("trackingWaitSeconds")));
    QCOMPARE(config.attributionTrackingWaitSeconds(), seconds);
}

void TestServices::linksOpenOnlyMailAndHttps_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("opens");

    // Only mail with an address and https with a host are opened; each other row is refused.
    QTest::newRow("mailto") << QUrl(QStringLiteral("mailto:help@example.test")) << true;
    QTest::newRow("https") << QUrl(QStringLiteral("https://store.example.test/app?id=1")) << true;
    QTest::newRow("http") << QUrl(QStringLiteral("http://store.example.test/app")) << false;
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
    QTest::newRow("data") << QUrl(QStringLiteral("data:text/html,<b>hi</b>")) << false;
    QTest::newRow("empty") << QUrl() << false;
    // https with an empty host.
    QTest::newRow("https without host") << QUrl(QStringLiteral("https:///path")) << false;
    QTest::newRow("mailto without address") << QUrl(QStringLiteral("mailto:")) << false;
    // A relative URL has no scheme at all.
    QTest::newRow("relative") << QUrl(QStringLiteral("store/page")) << false;
}

void TestServices::linksOpenOnlyMailAndHttps()
{
    QFETCH(QUrl, url);
    QFETCH(bool, opens);

    QList<QUrl> handedOver;
    // No support address; the opener records what it is handed and reports success.
    const ExternalLinks links(QString(), [&](const QUrl& target) {
        handedOver.append(target);
        return true;
    });
    // Every refused URL warns with this phrase.
    if (!opens)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused to open")));

    int completions = 0;
    // Starts opposite to the expected result, so a completion that never assigns fails.
    bool opened = !opens;
    links.openUrl(url, [&](bool result) {
        ++completions;
        opened = result;
    });
    // The completion has already run once when openUrl() returns, refused or not.
    QCOMPARE(completions, 1);
    QCOMPARE(opened, opens);
    // A refused URL never reaches the opener.
    QCOMPARE(handedOver, opens ? QList<QUrl>{url} : QList<QUrl>{});
}

void TestServices::linkNobodyOpensCompletesFalse()
{
    // An opener that always fails, as when nothing on the desktop handles the URL.
    const ExternalLinks links(QString(), [](const QUrl&) { return false; });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nothing on this desktop opened")));
    // Starts true, so only a completion reporting false passes.
    bool opened = true;
    links.openUrl(QUrl(QStringLiteral("https://store.example.test/")), [&](bool result) { opened = result; });
    QVERIFY(!opened);
}

void TestServices::mailUrlIsEncoded_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("encoded");

    // The space becomes %20 and the "&" %26, so the subject is not split into a second query item.
    QTest::newRow("spaces and ampersand")
        << QStringLiteral("Help & support")
        << QStringLiteral("mailto:help@example.test?subject=Help%20%26%20support");
    // Every character with a meaning in a query is encoded: "+" to %2B, "=" to %3D, "?" to %3F,
    // "#" to %23.
    QTest::newRow("query characters") << QStringLiteral("a+b=c?d#e")
                                      << QStringLiteral("mailto:help@example.test?subject=a%2Bb%3Dc%3Fd%23e");
    // Non-ASCII text is encoded as its UTF-8 bytes, here two of them for the one letter.
    QTest::newRow("accents") << QStringLiteral("Caf\u00e9")
                             << QStringLiteral("mailto:help@example.test?subject=Caf%C3%A9");
    // No subject gives no query at all, not an empty "subject=".
    QTest::newRow("no subject") << QString() << QStringLiteral("mailto:help@example.test");
}

void TestServices::mailUrlIsEncoded()
{
    QFETCH(QString, subject);
    QFETCH(QString, encoded);

    const QUrl url = ExternalLinks::mailUrl(QStringLiteral("help@example.test"), subject);
    // FullyEncoded compares the exact text a mail client receives.
    QCOMPARE(url.toString(QUrl::FullyEncoded), encoded);
    // What mailUrl() builds passes the same check openUrl() applies.
    QVERIFY(ExternalLinks::isAllowed(url));
    // What the mail client reads back is what we meant.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
}

void TestServices::supportMailNeedsAnAddress()
{
    // An address of blanks counts as none.
    const ExternalLinks without(QStringLiteral("  "), [](const QUrl&) { return true; });
    QVERIFY(!without.canSendMail());
    // Without an address there is no mail link to offer.
    QVERIFY(without.supportMailUrl(QStringLiteral("Hi")).isEmpty());

    const ExternalLinks with(QStringLiteral("help@example.test"), [](const QUrl&) { return true; });
    QVERIFY(with.canSendMail());
    // A plain subject needs no encoding, so the link reads as typed.
    QCOMPARE(with.supportMailUrl(QStringLiteral("Hi")).toString(),
             QStringLiteral("mailto:help@example.test?subject=Hi"));
}

void TestServices::adMediationStartsOnlyWithAKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("starts");

    // A blank key counts as none, as with the support address.
    QTest::newRow("no key") << QString() << false;
    QTest::newRow("blank key") << QStringLiteral("  ") << false;
    QTest::newRow("key") << QStringLiteral("sdk-key") << true;
}

void TestServices::adMediationStartsOnlyWithAKey()
{
    QFETCH(QString, key);
    QFETCH(bool, starts);

    AdMediationClient client;
    int completions = 0;
    // start() says at once whether it started.
    QCOMPARE(client.start(key, [&] { ++completions; }), starts);
    // isStarted() agrees with what start() returned.
    QCOMPARE(client.isStarted(), starts);
    QCOMPARE(completions, 0); // never before start() returns
    // The completion is posted to the event loop, so one turn runs it, once; a refused start never
    // calls it.
    QCoreApplication::processEvents();
    QCOMPARE(completions, starts ? 1 : 0);
}

void TestServices::clientsNeverLogKeysOrAddresses()
{
    // Needs loopback for the configuration fetch at the end.
    SKIP_WITHOUT_LOOPBACK();
    LocalHttpServer server;
    // Every request fails, so the fetch's error path is logged too.
    server.setResponse(404, "{}");
    // Every secret value here contains "secret", so one substring check covers them all.
    const QUrl secretLink(QStringLiteral("https://secret-link.example.test/?token=secret-token"));
    {
        // Captures everything logged by all the clients below until the block ends.
        ConsoleCapture console;
        AdMediationClient mediation;
        // Started with a key the log must not show, and no completion.
        mediation.start(QStringLiteral("secret-sdk-key"), {});

        // The delegate receives conversion data and attribution failures; both are fed secret
        // values below.
        AttributionDelegate delegate;
        AttributionClient attribution(QStringLiteral("secret-dev-key"), QStringLiteral("secret-store-id"),
                                      &delegate);
        // Each call gives a client a chance to log its arguments.
        attribution.waitForTrackingAuthorization(60);
        attribution.start();
        // The client declines the link and its options, reporting false.
        QVERIFY(!attribution.handleOpenUrl(secretLink, {{QStringLiteral("secret-option"), 1}}));
        QVERIFY(!attribution.continueUserActivity(QStringLiteral("secret-activity"), {}));
        // Campaign data whose key and value must not reach the log either.
        delegate.onConversionDataReceived(
            {{QStringLiteral("secret-campaign"), QStringLiteral("secret-value")}});
        delegate.onAppOpenAttributionFailed(QStringLiteral("failed"));

        SocialClient social(QStringLiteral("secret-app-id"));
        // Launch options carrying a secret key.
        social.didFinishLaunching({{QStringLiteral("secret-option"), 1}});
        social.setAutoLogAppEventsEnabled(true);
        social.activateApp();
        // The link, its source and the note are all declined and none may be logged.
        QVERIFY(!social.handleOpenUrl(secretLink, QStringLiteral("secret-source"),
                                      QStringLiteral("secret-note")));
        social.setAdvertiserTrackingEnabled(false);
        social.setAdSettingsAdvertiserTrackingEnabled(false);
        AdMeasurementReporter reporter;
        // Configured with the same secret app id as the social client.
        reporter.configure(QStringLiteral("secret-app-id"));
        reporter.enable();
        QVERIFY(!reporter.handleUrl(secretLink));

        // An opener that fails: the file link is refused by scheme and the https one by the
        // opener, and both paths warn.
        const ExternalLinks links(QString(), [](const QUrl&) { return false; });
        links.openUrl(QUrl(QStringLiteral("file:///secret-file")));
        links.openUrl(secretLink);

        // The path and query of the fetched address carry secrets too.
        RemoteConfigClient config(server.url(QStringLiteral("/secret-path?key=secret-key")));
        FetchProbe probe;
        config.fetch(0, probe.completion());
        QTRY_COMPARE(probe.calls, 1);
        // The failure reason handed to the caller must not quote the address either.
        QVERIFY(!probe.error.contains(QStringLiteral("secret")));

        // Proves the capture saw the clients' output, so the check below does not pass on an empty
        // log.
        QVERIFY(console.lines().contains(QStringLiteral("ad mediation client initialised")));
        // At least 15 lines, so the loop below checks a real amount of logging.
        QVERIFY(console.lines().size() >= 15);
        for (const QString& line : console.lines())
            QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));
    }
}

void TestServices::permissionsAnswerAtOnce()
{
    int answers = 0;
    // Asks for alerts and sounds together; the answer comes before request() returns.
    NotificationPermission::request(NotificationPermission::Alert | NotificationPermission::Sound,
                                    [&](bool granted, const QString& error) {
                                        ++answers;
                                        // Never granted here, and refused without an error text.
                                        QVERIFY(!granted);
                                        QVERIFY(error.isEmpty());
                                    });
    QCOMPARE(answers, 1);

    // The default status source answers Restricted, both when asked and on request.
    const TrackingPermission platform;
    QCOMPARE(platform.status(), TrackingPermission::Status::Restricted);
    std::optional<TrackingPermission::Status> answered;
    // The answer comes before requestAuthorization() returns, as with notifications.
    platform.requestAuthorization([&](TrackingPermission::Status status) { answered = status; });
    QCOMPARE(answered, std::optional(TrackingPermission::Status::Restricted));

    // A status source of the test's own, so the other answers can be reached.
    const TrackingPermission undecided([] { return TrackingPermission::Status::NotDetermined; });
    QCOMPARE(undecided.status(), TrackingPermission::Status::NotDetermined);
}

void TestServices::rewardedAdsReportTheHouseAdapter()
{
    RewardedAdClient client;
    // The exact line logged for the house adapter, with its latency in six decimal places.
    QTest::ignoreMessage(QtInfoMsg, "Adapter Name: house, Description: ready, Latency: 0.000000");
    QList<RewardedAdClient::AdapterStatus> adapters;
    int completions = 0;
    // One device id; the completion gets one status per adapter.
    client.start({QStringLiteral("device-a")}, [&](const QList<RewardedAdClient::AdapterStatus>& statuses) {
        ++completions;
        adapters = statuses;
    });
    // The completion runs later, and only once.
    QTRY_COMPARE(completions, 1);
    QCOMPARE(adapters.size(), 1);
    QCOMPARE(adapters.first().name, QStringLiteral("house"));
    QVERIFY(adapters.first().ready);
    // The house adapter is ready at once, so its latency is zero.
    QCOMPARE(adapters.first().latencySeconds, 0.0);
}

void TestServices::rewardedAdSettings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("loadSeconds");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("warning"); // a part of the console warning, empty for none

    // The defaults: rewarded ads on, a one-second load delay and a reward of 1.
    QTest::newRow("nothing set") << QString() << true << 1.0 << qint64(1) << QString();
    QTest::newRow("all set") << QStringLiteral("rewarded=on\nrewardedLoadSeconds=2.5\nrewardAmount=3") << true
                             << 2.5 << qint64(3) << QString();
    // Each spelling of off, in any case, switches rewarded ads off without a warning.
    for (const char* off : {"off", "OFF", "false", "no", "0"})
        QTest::addRow("switched %s", off)
            << QStringLiteral("rewarded=") + QLatin1String(off) << false << 1.0 << qint64(1) << QString();
    // A word that is neither on nor off keeps the ads on and warns, naming the group and key.
    QTest::newRow("neither on nor off")
        << QStringLiteral("rewarded=maybe") << true << 1.0 << qint64(1) << QStringLiteral("ads/rewarded");
    // Zero is a usable delay.
    QTest::newRow("no delay") << QStringLiteral("rewardedLoadSeconds=0") << true << 0.0 << qint64(1)
                              << QString();
    // A negative delay, a delay of 3600 seconds and one in words all fall back to 1.0 and warn;
    // 2.5 is accepted.
    QTest::newRow("negative delay") << QStringLiteral("rewardedLoadSeconds=-1") << true << 1.0 << qint64(1)
                                    << QStringLiteral("rewardedLoadSeconds");
    QTest::newRow("endless delay") << QStringLiteral("rewardedLoadSeconds=3600") << true << 1.0 << qint64(1)
                                   << QStringLiteral("rewardedLoadSeconds");
    QTest::newRow("delay in words") << QStringLiteral("rewardedLoadSeconds=soon") << true << 1.0 << qint64(1)
                                    << QStringLiteral("rewardedLoadSeconds");
    // A reward of 0 is kept as 0.
    QTest::newRow("no reward") << QStringLiteral("rewardAmount=0") << true << 1.0 << qint64(0) << QString();
    // A negative reward is raised to 0 without a warning.
    QTest::newRow("reward below 0") << QStringLiteral("rewardAmount=-4") << true << 1.0 << qint64(0)
                                    << QString();
    // A reward that is not whole falls back to 1 and warns.
    QTest::newRow("reward not whole")
        << QStringLiteral("rewardAmount=1.5") << true << 1.0 << qint64(1) << QStringLiteral("rewardAmount");
}

void TestServices::rewardedAdSettings()
{
    QFETCH(QString, ini);
    QFETCH(bool, enabled);
    QFETCH(double, loadSeconds);
    QFETCH(qint64, amount);
    QFETCH(QString, warning);

    QString error;
    // Each row gives only keys; the [ads] header is put before them here.
    const AppConfig config =
        AppConfig::fromText(QStringLiteral("[ads]\n") + ini, QStringLiteral("test"), &error);
    // Bad values are no parse error; they warn when read.
    QVERIFY(error.isEmpty());
    // The warning comes when a value is read, so it is expected before the getters run.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    QCOMPARE(config.rewardedAdsEnabled(), enabled);
    QCOMPARE(config.rewardedLoadSeconds(), loadSeconds);
    QCOMPARE(config.rewardAmount(), amount);
}

void TestServices::rewardedAdLoads_data()
{
    // Whether start() is called before the load.
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("ini");
    // Whether a RecordingAdapter is installed; without one the load fails.
    QTest::addColumn<bool>("adapter");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("error"); // empty when an ad loads
    QTest::addColumn<qint64>("amount");
    // The delay the adapter must be asked for; unused in rows where no ad loads.
    QTest::addColumn<double>("delay");

    const QString unit = QStringLiteral("unit-1");
    // A configured unit with everything on: one ad with the default reward and delay.
    QTest::newRow("loads") << true << true << QString() << true << unit << QString() << qint64(1) << 1.0;
    QTest::newRow("settings' reward and delay")
        << true << true << QStringLiteral("rewardAmount=5\nrewardedLoadSeconds=0.25") << true << unit
        << QString() << qint64(5) << 0.25;
    // The settings' negative reward reaches the ad as 0.
    QTest::newRow("reward below 0") << true << true << QStringLiteral("rewardAmount=-3") << true << unit
                                    << QString() << qint64(0) << 1.0;
    // An empty unit with none configured fails before any adapter is asked.
    QTest::newRow("no unit") << true << true << QString() << true << QString()
                             << QStringLiteral("no rewarded ad unit is configured") << qint64(0) << 0.0;
    // Ads switched off through the client, switched off in the settings or a client never started
    // all give the same error.
    QTest::newRow("ads off") << true << false << QString() << true << unit << QStringLiteral("ads are off")
                             << qint64(0) << 0.0;
    QTest::newRow("ads off in the settings") << true << true << QStringLiteral("rewarded=off") << true << unit
                                             << QStringLiteral("ads are off") << qint64(0) << 0.0;
    QTest::newRow("not started") << false << true << QString() << true << unit
                                 << QStringLiteral("ads are off") << qint64(0) << 0.0;
    // Everything set except the adapter.
    QTest::newRow("no adapter") << true << true << QString() << false << unit
                                << QStringLiteral("no ad adapter is set") << qint64(0) << 0.0;
}

void TestServices::rewardedAdLoads()
{
    QFETCH(bool, started);
    QFETCH(bool, enabled);
    QFETCH(QString, ini);
    QFETCH(bool, adapter);
    QFETCH(QString, unit);
    QFETCH(QString, error);
    QFETCH(qint64, amount);
    QFETCH(double, delay);

    // The shared settings carry the row's keys; they are reset to empty at the end so later tests
    // see defaults.
    AppConfig::setShared(AppConfig::fromText(QStringLiteral("[ads]\n") + ini, QStringLiteral("test")));
    RewardedAdClient client;
    // No device ids and no completion.
    if (started)
        client.start({}, {});
    client.setAdsEnabled(enabled);
    // Kept as a raw pointer to read its delays later; the client owns it when installed, and
    // otherwise it is deleted at once.
    auto* recorder = new RecordingAdapter;
    if (adapter)
        client.setAdapter(std::unique_ptr<RewardedAdAdapter>(recorder));
    else
        delete recorder;

    // The ad's parent and the object the load's answer is tied to.
    QObject screen;
    int completions = 0;
    QPointer<RewardedAd> loaded;
    QString loadError;
    // The completion records how many times it ran and what it received.
    client.load(unit, &screen, [&](RewardedAd* ad, const QString& why) {
        ++completions;
        loaded = ad;
        loadError = why;
    });
    // A load never completes before returning, even when it fails at once.
    QCOMPARE(completions, 0); // never before load() returns
    QTRY_COMPARE(completions, 1);
    QCOMPARE(loadError, error);
    // An ad comes exactly when the error is empty.
    QCOMPARE(!loaded.isNull(), error.isEmpty());
    if (loaded) {
        QCOMPARE(loaded->adUnitId(), unit);
        QCOMPARE(loaded->rewardAmount(), amount);
        // Parented to the screen, so the ad goes with it.
        QCOMPARE(loaded->parent(), &screen);
        // The adapter was asked once, with the delay from the settings.
        QCOMPARE(recorder->delays, QList<double>{delay});
    }
    // Back to an empty config, so later tests see the defaults.
    AppConfig::setShared(AppConfig());
}

void TestServices::rewardedAdLoadsNeverReachAGoneScreen()
{
    // A started client with an adapter and a configured unit "u".
    RewardedAdClient client;
    client.start({}, {});
    client.setAdapter(std::make_unique<RecordingAdapter>());
    AppConfig::setShared(
        AppConfig::fromText(QStringLiteral("[ads]\nrewardedAdUnit=u"), QStringLiteral("test")));
    int completions = 0;
    // One load per unit, each with its own screen.
    for (const QString& unit : {QStringLiteral("u"), QString()}) { // a success and a failure
        auto screen = std::make_unique<QObject>();
        client.load(unit, screen.get(), [&](RewardedAd*, const QString&) { ++completions; });
        // The screen goes before any event-loop turn, while its load is still under way.
        screen.reset();
    }
    // Two turns, so an answer posted from within an answer posted on the first turn would also
    // have run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Neither completion ran: each was tied to a screen that is gone.
    QCOMPARE(completions, 0);

    // Before the app has a client, loads fail rather than hang.
    RewardedAds::setShared(nullptr);
    QObject screen;
    QString error;
    // The completion must get no ad.
    RewardedAds::shared().load(QStringLiteral("u"), &screen, [&](RewardedAd* ad, const QString& why) {
        QVERIFY(!ad);
        error = why;
    });
    // The failure arrives on a later turn, not inside load().
    QTRY_COMPARE(error, QStringLiteral("rewarded ads are not running"));
    // Back to an empty config.
    AppConfig::setShared(AppConfig());
}

void TestServices::fetchOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("error"); // a part of the error; empty for success
    QTest::addColumn<QString>("reviewVersion");

    // Keys the code does not know, like "other", are ignored.
    QTest::newRow("success") << 200 << QByteArray(R"({"reviewVersion": "1.2", "other": 3})") << false
                             << QString() << QStringLiteral("1.2");
    // A number in the JSON is read back as its text, "2".
    QTest::newRow("number value") << 200 << QByteArray(R"({"reviewVersion": 2})") << false << QString()
                                  << QStringLiteral("2");
    // A failed fetch keeps the default "1.0", even though this body carries a value.
    QTest::newRow("error status") << 500 << QByteArray(R"({"reviewVersion": "9"})") << false
                                  << QStringLiteral("HTTP 500") << QStringLiteral("1.0");
    QTest::newRow("not JSON") << 200 << QByteArray("<html>down</html>") << false << QStringLiteral("not JSON")
                              << QStringLiteral("1.0");
    QTest::newRow("array") << 200 << QByteArray(R"(["reviewVersion"])") << false
                           << QStringLiteral("not a JSON object") << QStringLiteral("1.0");
    // 70,000 bytes of value, which the client refuses as too large.
    QTest::newRow("too large") << 200
                               << QByteArray(R"({"reviewVersion": ")") + QByteArray(70'000, 'x') + "\"}"
                               << false << QStringLiteral("larger than") << QStringLiteral("1.0");
    // The silent server reads the request and never answers, so the 300 ms timeout ends the fetch.
    QTest::newRow("never answers") << 200 << QByteArray("{}") << true << QStringLiteral("no answer within")
                                   << QStringLiteral("1.0");
}

void TestServices::fetchOutcomes()
{
    SKIP_WITHOUT_LOOPBACK();
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    QFETCH(QString, error);
    QFETCH(QString, reviewVersion);

    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.setResponse(status, body);
    server.setSilent(silent);

    // Aimed at the local server's root address.
    RemoteConfigClient client(server.url());
    // Keeps the "never answers" row short; the 5000 ms wait below leaves a wide margin.
    client.setTimeoutMs(300);
    // The value every failed row must still read after activation.
    client.setDefaults({{QStringLiteral("reviewVersion"), QStringLiteral("1.0")}});
    if (!error.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("fetch failed: .*") + error));

    FetchProbe probe;
    client.fetch(0, probe.completion());
    // A fetch never completes before returning.
    QCOMPARE(probe.calls, 0);
    QTRY_COMPARE_WITH_TIMEOUT(probe.calls, 1, 5000);
    QVERIFY2(error.isEmpty() ? probe.error.isEmpty() : probe.error.contains(error), qPrintable(probe.error));
    // The reason handed back must not quote the server's address.
    QVERIFY2(!probe.error.contains(server.url()), "an error must not quote the address");
    // One request only: a failed fetch is not tried again.
    QCOMPARE(server.requestCount(), 1);

    bool activated = false;
    // Activated even after a failure, so the value read next is the fetched one or the default.
    client.activate([&](bool, const QString&) { activated = true; });
    QTRY_VERIFY(activated);
    QCOMPARE(client.stringValue(QStringLiteral("reviewVersion")), std::optional<QString>(reviewVersion));

    // Nothing may complete a second time: the request and its timeout are gone.
    QVERIFY(noRequestLeft());
    QCOMPARE(probe.calls, 1);
}

void TestServices::fetchWithoutAddressFailsOnTheNextTurn()
{
    // An empty address fails without any network request.
    RemoteConfigClient client(QString{});
    FetchProbe probe;
    client.fetch(0, probe.completion());
    // The failure comes on a later turn, not inside fetch().
    QCOMPARE(probe.calls, 0);
    QTRY_COMPARE(probe.calls, 1);
    QCOMPARE(probe.error, QStringLiteral("no remote configuration address"));
    // One more turn shows no second completion follows.
    QCoreApplication::processEvents();
    QCOMPARE(probe.calls, 1);
}

void TestServices::fetchRefusesPlainHttpElsewhere()
{
    // Plain http to a host other than this machine is refused before any connection; the error
    // names https.
    RemoteConfigClient client(QStringLiteral("http://config.example.test/doc.json"));
    FetchProbe probe;
    client.fetch(0, probe.completion());
    QTRY_COMPARE(probe.calls, 1);
    QVERIFY(probe.error.contains(QStringLiteral("https")));
}

void TestServices::fetchWithinExpirationReusesTheLastFetch()
{
    SKIP_WITHOUT_LOOPBACK();
    LocalHttpServer server;
    server.setResponse(200, R"({"reviewVersion": "1.3"})");
    RemoteConfigClient client(server.url());

    FetchProbe first;
    // 60 seconds: a fetch made within the last minute is reused.
    client.fetch(60, first.completion());
    QTRY_COMPARE(first.calls, 1);
    QVERIFY(first.error.isEmpty());

    FetchProbe second;
    client.fetch(60, second.completion());
    // Completes without a second request to the server.
    QTRY_COMPARE(second.calls, 1);
    QVERIFY(second.error.isEmpty());
    QCOMPARE(server.requestCount(), 1);

    FetchProbe expired;
    // An expiration of 0 always goes to the server.
    client.fetch(0, expired.completion());
    QTRY_COMPARE(expired.calls, 1);
    QCOMPARE(server.requestCount(), 2);
}

void TestServices::activateReportsChangesOnce()
{
    SKIP_WITHOUT_LOOPBACK();
    LocalHttpServer server;
    server.setResponse(200, R"({"reviewVersion": "1.4"})");
    RemoteConfigClient client(server.url());
    // The default is what stringValue() gives before activation.
    client.setDefaults({{QStringLiteral("reviewVersion"), QStringLiteral("1.0")}});

    FetchProbe probe;
    client.fetch(0, probe.completion());
    QTRY_COMPARE(probe.calls, 1);
    // Fetched values are not read before they are activated.
    QCOMPARE(client.stringValue(QStringLiteral("reviewVersion")),
             std::optional<QString>(QStringLiteral("1.0")));

    // One entry per activation, in order.
    QList<bool> changes;
    client.activate([&](bool changed, const QString& error) {
        QVERIFY(error.isEmpty());
        changes.append(changed);
    });
    // The first activation brings in "1.4" and reports a change.
    QTRY_COMPARE(changes.size(), 1);
    // Nothing new was fetched since, so the second reports no change.
    client.activate([&](bool changed, const QString&) { changes.append(changed); });
    QTRY_COMPARE(changes.size(), 2);
    QCOMPARE(changes, (QList<bool>{true, false}));
    QCOMPARE(client.stringValue(QStringLiteral("reviewVersion")),
             std::optional<QString>(QStringLiteral("1.4")));
    // A key with neither a fetched value nor a default gives nothing.
    QCOMPARE(client.stringValue(QStringLiteral("missing")), std::nullopt);
}

void TestServices::destroyedClientDropsItsCompletion()
{
    SKIP_WITHOUT_LOOPBACK();
    LocalHttpServer server;
    // Reads the request and never answers.
    server.setSilent(true);
    auto client = std::make_unique<RemoteConfigClient>(server.url());
    // Longer than any wait here: the client goes before its deadline does,
    // however slowly a loaded machine brings the request to the server.
    client->setTimeoutMs(std::numeric_limits<int>::max());
    FetchProbe probe;
    client->fetch(0, probe.completion());
    // The request is on the wire before the client goes; up to a minute on a loaded machine.
    QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 1, 60000);
    QCOMPARE(probe.calls, 0);
    // Destroys the client while its request is still waiting for an answer.
    client.reset();
    // The request went with its client, and its timeout with it.
    QVERIFY(noRequestLeft());
    // Nothing completed, then or after the deferred deletions ran.
    QCOMPARE(probe.calls, 0);
}

void TestServices::endlessChunkedBodyStopsAtTheCap_data()
{
    QTest::addColumn<bool>("upload"); // the analytics uploader's answer; else a download
    QTest::newRow("download") << false;
    QTest::newRow("analytics upload") << true;
}

namespace {

// Far below what the server would send, far above what the system buffers
// on a loopback connection the client stopped reading.
constexpr qint64 kHeldBackBound = 48 * 1024 * 1024;

// One exchange with a server whose chunked body never ends (in practice:
// four times the bound). Sets `sent` to the body bytes the server got rid of
// before the client hung up.
void askAnEndlessServer(bool upload, qint64& sent)
{
    // Offers 4 × 48 MiB = 201,326,592 bytes of body, far more than any client here keeps.
    ChunkedHttpServer server(4 * kHeldBackBound);
    QVERIFY(server.isListening());
    // The server answers only when released below, once the client's limit can be in place.
    server.holdTheAnswer();

    Exchange exchange;
    // 65,536 is the 64 × 1024 body cap given to the download below; the uploader's failure carries
    // the same text.
    const QString error = QStringLiteral("larger than 65536 bytes");
    std::unique_ptr<AnalyticsUploader> uploader;
    if (upload) {
        uploader = AnalyticsUploader::create(server.url(), QStringLiteral("key-123"));
        QVERIFY(uploader);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be sent: .*") + error));
        uploader->send(R"({"event": "Started Over"})");
    } else {
        // A 10,000 ms deadline and a 64 KiB body cap.
        Download::get(QUrl(server.url()), {10'000, 64 * 1024}, nullptr, exchange.completion());
    }
    // The main thread is often busy while a download runs (launch builds the
    // screens). Keep it busy without an event loop from the moment the answer
    // starts, so the client cannot refuse it before it streams: a client that
    // takes only what it may keep holds the server back to the system's
    // buffers, one that keeps everything lets it run on.
    QTRY_VERIFY(server.requestReceived());
    server.releaseTheAnswer();
    // Busy for at most 500 ms, sleeping in 5 ms steps with no event loop, and stopping early once
    // the server has sent past the bound.
    QDeadlineTimer busy(500);
    while (!busy.hasExpired() && server.bytesSent() < kHeldBackBound)
        QThread::msleep(5);

    // The upload reports its failure only in the log, so its end is seen through inFlight().
    if (upload) {
        QTRY_COMPARE(uploader->inFlight(), 0);
    } else {
        QTRY_COMPARE(exchange.calls, 1);
        // A refused body is not handed over, not even cut at the cap.
        QVERIFY(!exchange.body);
        QVERIFY2(exchange.error.contains(error), qPrintable(exchange.error));
    }
    // Read after the client gave up, so it counts everything the server sent.
    sent = server.bytesSent();
    // Below the bound the client stopped reading and hung up; the server must see that. At or
    // above it, this try counts as one where the server ran on.
    if (sent < kHeldBackBound)
        QTRY_VERIFY(server.clientHungUp());
    QCoreApplication::processEvents();
    // One more turn: a download completes exactly once, and an upload never touches the Exchange.
    QCOMPARE(exchange.calls, upload ? 0 : 1);
}

} // namespace

void TestServices::endlessChunkedBodyStopsAtTheCap()
{
    SKIP_WITHOUT_LOOPBACK();
    QFETCH(bool, upload);
    // The network thread learns of the reply's limit from a message sent once
    // the request is under way (Qt gives no way to set it before); a body
    // that streams in before that message is read goes through whole, and is
    // still refused at the cap. The held answer makes that rare here, not
    // impossible on a loaded machine, so the verdict takes the best of three
    // tries: a client that lets the server run on fails all three.
    constexpr int tries = 3;
    // The bytes sent in each try, for the failure message.
    QList<qint64> sent;
    for (int attempt = 0; attempt < tries; ++attempt) {
        qint64 bytes = 0;
        askAnEndlessServer(upload, bytes);
        // A failed check returns only from the helper, so the failure is checked here to stop at
        // once.
        if (QTest::currentTestFailed())
            return;
        sent.append(bytes);
        // The first try in which the server was held back passes the test.
        if (bytes < kHeldBackBound)
            return;
        // A try in which the server ran on is logged, with its byte count, and tried again.
        qInfo("try %d: the server ran on (%lld bytes)", attempt + 1, bytes);
    }
    QStringList figures;
    for (qint64 bytes : sent)
        figures.append(QString::number(bytes));
    // Reached only when all three tries ran on; lists each try's count.
    QFAIL(qPrintable(QStringLiteral("the server ran on in every try: %1 bytes").arg(figures.join(QStringLiteral(", ")))));
}

void TestServices::tricklingServerMeetsTheDeadline_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("download") << false;
    QTest::newRow("analytics upload") << true;
}

// A byte every 20 ms keeps any timeout that starts again with each byte
// from ever firing; the deadline is for the whole exchange.
void TestServices::tricklingServerMeetsTheDeadline()
{
    SKIP_WITHOUT_LOOPBACK();
    QFETCH(bool, upload);
    // One byte every 20 ms: the full 1 MiB would take 1,048,576 × 0.02 s, about 5.8 hours, and a
    // 300 ms deadline sees about 15 bytes.
    ChunkedHttpServer server(1024 * 1024, 20);
    QVERIFY(server.isListening());
    // A 300 ms deadline and a 64 KiB body cap.
    const Download::Options limits{300, 64 * 1024};
    // The whole error text; the download's completion must give exactly this.
    const QString error = QStringLiteral("no answer within 300 ms");
    Exchange exchange;
    std::unique_ptr<AnalyticsUploader> uploader;
    if (upload) {
        uploader = AnalyticsUploader::create(server.url(), QStringLiteral("key-123"));
        QVERIFY(uploader);
        // The uploader takes the same limits as the download.
        uploader->setLimits(limits);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be sent: ") + error));
        uploader->send(R"({"event": "Started Over"})");
        // Five seconds of margin for a 300 ms deadline.
        QTRY_COMPARE_WITH_TIMEOUT(uploader->inFlight(), 0, 5000);
    } else {
        Download::get(QUrl(server.url()), limits, nullptr, exchange.completion());
        QTRY_COMPARE_WITH_TIMEOUT(exchange.calls, 1, 5000);
        QCOMPARE(exchange.error, error);
    }
    // The server was sending all along, so the timeout is not one that waits for silence.
    QVERIFY(server.bytesSent() > 0); // it was answering all along
    // After the deadline the client closes the connection rather than leaving it open.
    QTRY_VERIFY(server.clientHungUp());
}

void TestServices::redirectLoopIsToldAsOne_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<int>("status");
    // Each entry is split at its space: "/a /b" makes /a redirect to /b.
    QTest::addColumn<QStringList>("routes"); // "from to": a redirect on the one server
    QTest::addColumn<QString>("error");      // empty: the exchange succeeds
    // The paths the server must have seen, in order; no path beyond them may be asked for.
    QTest::addColumn<QStringList>("requested");

    // A loop between two servers is refused at its first step, as another
    // address (redirects()): here every address is a path on one server.
    const QString loop = QStringLiteral("the server redirects in a loop");
    // The limit is five redirects: a chain of five is followed, a sixth is refused.
    const QString tooMany = QStringLiteral("the server redirected more than 5 times");
    // /a to /5 is five redirects, ending at a path that answers.
    const QStringList chain{QStringLiteral("/a /1"), QStringLiteral("/1 /2"), QStringLiteral("/2 /3"),
                            QStringLiteral("/3 /4"), QStringLiteral("/4 /5")};
    // Also the paths seen in the six-redirect row: the redirect from /5 is refused, so /6 is never
    // asked for.
    const QStringList chainPaths{QStringLiteral("/a"), QStringLiteral("/1"), QStringLiteral("/2"),
                                 QStringLiteral("/3"), QStringLiteral("/4"), QStringLiteral("/5")};
    const QString a = QStringLiteral("/a");
    const QString b = QStringLiteral("/b");
    const QString c = QStringLiteral("/c");
    for (const QString& client : clientKinds()) {
        // Each row runs with both statuses, so a loop is caught whichever way the upload's method
        // goes.
        for (const int status : {307, 302}) { // a POST is sent again, or followed with a GET
            // Names a row e.g. "upload, 307, redirected to itself" and fills its first two
            // columns.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %d, %s", qPrintable(client), status, name) << client << status;
            };
            // A path redirecting to itself is caught after one request.
            row("redirected to itself") << QStringList{a + QLatin1Char(' ') + a} << loop << QStringList{a};
            // Two paths pointing at each other are caught when the first comes round again.
            row("sent back and forth") << QStringList{a + QLatin1Char(' ') + b, b + QLatin1Char(' ') + a} << loop
                                       << QStringList{a, b};
            // Told at the first address seen again, which is not the first one.
            row("looping past its start")
                << QStringList{a + QLatin1Char(' ') + b, b + QLatin1Char(' ') + c, c + QLatin1Char(' ') + b} << loop
                << QStringList{a, b, c};
            // No error and six paths.
            row("redirected five times") << chain << QString() << chainPaths;
            // Refused with the count in the message, after the same six paths.
            row("redirected six times") << chain + QStringList{QStringLiteral("/5 /6")} << tooMany << chainPaths;
        }
    }
}

void TestServices::redirectLoopIsToldAsOne()
{
    SKIP_WITHOUT_LOOPBACK();
    QFETCH(QString, client);
    QFETCH(int, status);
    QFETCH(QStringList, routes);
    QFETCH(QString, error);
    QFETCH(QStringList, requested);

    LocalHttpServer server;
    // Whatever path does not redirect answers with this body.
    server.setResponse(200, R"({"reviewVersion": "1.1"})");
    for (const QString& route : routes) {
        const QStringList ends = route.split(QLatin1Char(' '));
        // Each redirect names a full address on the same server, so the loop is not refused as
        // another address.
        server.setRedirect(ends.first(), status, server.url(ends.last()));
    }
    // Every row starts at /a.
    runExchange(client, server.url(QStringLiteral("/a")), error);
    // A failure inside runExchange returns only from there; this stops the test before more checks
    // pile up.
    if (QTest::currentTestFailed())
        return;
    // Without going round once more.
    QCOMPARE(server.requestedPaths(), requested);
}

void TestServices::analyticsEventsAreSentWhenConfigured()
{
    SKIP_WITHOUT_LOOPBACK();
    // A data folder for this test alone.
    TempDataDir data;
    LocalHttpServer server;
    server.setResponse(200, "{}");
    // The uploader posts to /events on the local server with this key.
    auto uploader = AnalyticsUploader::create(server.url(QStringLiteral("/events")), QStringLiteral("key-123"));
    QVERIFY(uploader);
    // Every event logged goes straight to the uploader until the sink is cleared.
    Analytics::shared().setSink([&](const QByteArray& line) { uploader->send(line); });
    Analytics::shared().logEvent(QStringLiteral("Started Over"), {{QStringLiteral("money"), 5}});
    // Cleared at once, so later events never reach this uploader after it is destroyed.
    Analytics::shared().setSink({});
    // One event, one request.
    QTRY_COMPARE(server.requestCount(), 1);
    QTRY_COMPARE(uploader->inFlight(), 0);
    const QByteArray request = server.lastRequest();
    // The event went as a POST to the configured path.
    QVERIFY(request.startsWith("POST /events "));
    // The key travels as a request header.
    QVERIFY(request.contains("X-Api-Key: key-123"));
    // The body starts after the blank line that ends the headers; +4 skips the "\r\n\r\n" itself.
    const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
    const QJsonObject event = QJsonDocument::fromJson(body).object();
    QCOMPARE(event[QLatin1String("event")].toString(), QStringLiteral("Started Over"));
    // The event's properties arrive as a nested object, with the number kept as a number.
    QCOMPARE(event[QLatin1String("properties")].toObject()[QLatin1String("money")].toInt(), 5);
}

void TestServices::analyticsAddressMustBeSafe_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("sends");
    // An empty address is refused without a warning; the other refused addresses warn.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("plain http elsewhere") << "http://analytics.example.test/e" << false;
    QTest::newRow("a file") << "file:///tmp/e" << false;
    // https to any host is accepted.
    QTest::newRow("https") << "https://analytics.example.test/e" << true;
}

void TestServices::analyticsAddressMustBeSafe()
{
    QFETCH(QString, address);
    QFETCH(bool, sends);
    // Each refused address that is not empty says events stay local.
    if (!sends && !address.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("events stay local")));
    // A refused address gives no uploader at all.
    QCOMPARE(AnalyticsUploader::create(address, QStringLiteral("k")) != nullptr, sends);
}

void TestServices::unwritableEventLogIsReported_data()
{
    // What is put where the log file should be.
    QTest::addColumn<QString>("log"); // what stands where the log should be

    // A folder where the log should be: it cannot be opened as a file.
    QTest::newRow("a folder") << QStringLiteral("folder");
    // Opening and writing succeed; only the flush finds there is no room.
    QTest::newRow("a full device") << QStringLiteral("full");
}

void TestServices::unwritableEventLogIsReported()
{
    QFETCH(QString, log);

    // Analytics::logFilePath() points into this folder while it lives.
    TempDataDir data;
    const QString path = Analytics::logFilePath();
    // Guards against writing into a real log outside the test's folder.
    QVERIFY(path.startsWith(data.path()));
    if (log == QLatin1String("folder")) {
        // A folder at the log's path.
        QVERIFY(QDir().mkpath(path));
    } else {
        // Where /dev/full is missing, this row has nothing to test.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no device that is always full");
        // A link from the log's path to the device, so the writes go there.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        // Qt's own remark on appending to a device.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("seek on a sequential device")));
    }
    QList<QByteArray> sent;
    // Collects what reaches the sink, to show the event got past the failed log.
    Analytics::shared().setSink([&](const QByteArray& line) { sent.append(line); });
    // Expected for both rows: opening fails in one, flushing in the other.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("event could not be written")));
    {
        // Captures only the event below, so the warnings are counted for it alone.
        ConsoleCapture console;
        Analytics::shared().logEvent(QStringLiteral("Started Over"), {{QStringLiteral("money"), 5}});
        // One warning for one event, whichever way the write failed.
        QCOMPARE(console.warnings(QStringLiteral("brimvale.analytics")).size(), 1);
    }
    // Cleared, so later events do not reach this test's list.
    Analytics::shared().setSink({});
    // The game goes on: the event still reaches the uploader.
    QCOMPARE(sent.size(), 1);
    // The event that could not be written is the one that reached the sink.
    QVERIFY(sent.first().contains("Started Over"));
}

void TestServices::addressPolicy_data()
{
    QTest::addColumn<QString>("address"); // never connected to: only judged
    QTest::addColumn<bool>("allowed");

    // https is accepted with any host and any port.
    QTest::newRow("https") << "https://analytics.example.test/e" << true;
    QTest::newRow("https with a port") << "https://analytics.example.test:8443/e" << true;
    QTest::newRow("plain http elsewhere") << "http://analytics.example.test/e" << false;
    QTest::newRow("plain http to 127.0.0.1") << "http://127.0.0.1:8080/e" << true;
    QTest::newRow("plain http to ::1") << "http://[::1]:8080/e" << true;
    QTest::newRow("plain http to localhost") << "http://localhost/e" << true;
    QTest::newRow("plain http to LOCALHOST") << "http://LOCALHOST/e" << true;
    // Names that merely begin like this machine's are other hosts.
    QTest::newRow("localhost as a subdomain") << "http://localhost.example.test/e" << false;
    QTest::newRow("loopback address as a subdomain") << "http://127.0.0.1.example.test/e" << false;
    // Only http and https are accepted, even for this machine.
    QTest::newRow("ftp to this machine") << "ftp://127.0.0.1/e" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    // https with no host, a relative path and an empty string are all refused.
    QTest::newRow("no host") << "https:///e" << false;
    QTest::newRow("relative") << "/e" << false;
    QTest::newRow("empty") << "" << false;
}

void TestServices::addressPolicy()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    // Only judged; nothing connects to these addresses.
    QCOMPARE(RedirectPolicy::isAllowed(QUrl(address)), allowed);
}

void TestServices::redirectsStayAtTheAddress_data()
{
    QTest::addColumn<QString>("start"); // never connected to: only judged
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("same");

    // The path and the query may change.
    QTest::newRow("another path") << "https://events.example.test/v1" << "https://events.example.test/v2" << true;
    QTest::newRow("another query") << "https://events.example.test/v1" << "https://events.example.test/v1?b=2"
                                   << true;
    // 443 written out is https's own port, so the address is the same.
    QTest::newRow("the port spelled out") << "https://events.example.test/v1"
                                          << "https://events.example.test:443/v2" << true;
    // Host names are compared without regard to case.
    QTest::newRow("the host in capitals") << "https://events.example.test/v1" << "https://EVENTS.example.test/v2"
                                          << true;
    // Another port, host or subdomain is another address.
    QTest::newRow("another port") << "https://events.example.test/v1" << "https://events.example.test:8443/v1"
                                  << false;
    QTest::newRow("another host") << "https://events.example.test/v1" << "https://other.example.test/v1"
                                  << false;
    QTest::newRow("a subdomain") << "https://events.example.test/v1" << "https://a.events.example.test/v1"
                                 << false;
    // Changing the scheme changes the address, even with the port kept.
    QTest::newRow("https to http") << "https://events.example.test/v1" << "http://events.example.test:443/v1"
                                   << false;
    QTest::newRow("http to https on this machine") << "http://127.0.0.1:8080/e" << "https://127.0.0.1:8080/e"
                                                   << false;
    QTest::newRow("another port on this machine") << "http://127.0.0.1:8080/e" << "http://127.0.0.1:8081/e"
                                                  << false;
    // Two names for this machine still count as two addresses.
    QTest::newRow("another name for this machine") << "http://127.0.0.1:8080/e" << "http://localhost:8080/e"
                                                   << false;
    QTest::newRow("another path on this machine") << "http://127.0.0.1:8080/e" << "http://127.0.0.1:8080/f"
                                                  << true;
    // A start that the address policy refuses matches nothing, not even itself.
    QTest::newRow("a start that is not allowed") << "http://events.example.test/v1"
                                                 << "http://events.example.test/v2" << false;
    // A relative target is not the same address.
    QTest::newRow("a relative target") << "https://events.example.test/v1" << "/v2" << false;
}

void TestServices::redirectsStayAtTheAddress()
{
    QFETCH(QString, start);
    QFETCH(QString, target);
    QFETCH(bool, same);
    // Only judged; nothing connects to these addresses.
    QCOMPARE(RedirectPolicy::isSameAddress(QUrl(start), QUrl(target)), same);
}

void TestServices::redirects_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<int>("status");
    // Where /e on the configured server sends the request: {home} is that
    // server's own address, {port} its port, {other} another server's.
    QTest::addColumn<QString>("location");
    // The next request's method, e.g. POST when a 307 keeps the upload's method.
    QTest::addColumn<QString>("followedWith"); // the next request's method; empty when refused

    // The configured server's own base address followed by /moved.
    const QString home = QStringLiteral("{home}/moved");
    // An empty method marks a row in which the redirect is refused.
    const QString refused;
    for (const QString& client : clientKinds()) {
        // An upload is a POST; the other two kinds are GETs.
        const QString method = client == QLatin1String("upload") ? QStringLiteral("POST") : QStringLiteral("GET");
        QTest::addRow("%s to another path", qPrintable(client)) << client << 307 << home << method;
        // "moved" is resolved against /e, so the request goes to /moved on the same server.
        QTest::addRow("%s to a relative path", qPrintable(client)) << client << 307 << "moved" << method;
        // Was followed, with the key: a port is another service altogether.
        QTest::addRow("%s to another port on this machine", qPrintable(client))
            << client << 307 << "{other}/e" << refused;
        // The same port under the name localhost is another address, and refused.
        QTest::addRow("%s to another name for this machine", qPrintable(client))
            << client << 307 << "http://localhost:{port}/e" << refused;
        // https on the same port is another scheme, and refused.
        QTest::addRow("%s to https on the same port", qPrintable(client))
            << client << 307 << "https://127.0.0.1:{port}/e" << refused;
        QTest::addRow("%s to plain http elsewhere", qPrintable(client))
            << client << 307 << "http://analytics.example.test/e" << refused;
    }
    // 308 keeps the POST, body and all.
    QTest::newRow("upload moved for good") << QStringLiteral("upload") << 308 << home << QStringLiteral("POST");
    // 303 turns the POST into a GET.
    QTest::newRow("upload answered at another path") << QStringLiteral("upload") << 303 << home << QStringLiteral("GET");
    // A lasting redirect to another server is refused like a passing one.
    QTest::newRow("upload sent elsewhere for good")
        << QStringLiteral("upload") << 301 << "{other}/e" << refused;
}

void TestServices::redirects()
{
    SKIP_WITHOUT_LOOPBACK();
    QFETCH(QString, client);
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(QString, followedWith);

    LocalHttpServer configured;
    LocalHttpServer other;
    configured.setResponse(200, R"({"reviewVersion": "1.1"})");
    other.setResponse(200, R"({"reviewVersion": "9.9"})");
    const QString target = QString(location)
                               .replace(QLatin1String("{home}"), configured.url(QString()))
                               .replace(QLatin1String("{port}"), QString::number(configured.port()))
                               .replace(QLatin1String("{other}"), other.url(QString()));
    // Only /e redirects; /moved answers with the body.
    configured.setRedirect(QStringLiteral("/e"), status, target);
    // Should a redirect elsewhere be followed after all, it lands on the
    // other server too, never off this machine.
    LoopbackProxy proxy(other.port());

    // A row with a method expects the redirect to be followed.
    const bool followed = !followedWith.isEmpty();
    // A refused redirect ends the exchange with this error.
    runExchange(client, configured.url(QStringLiteral("/e")),
             followed ? QString() : QStringLiteral("the server redirected to an address the game does not use"));
    if (QTest::currentTestFailed())
        return;

    // The other server, which the proxy also points at, saw nothing.
    QCOMPARE(other.requestCount(), 0);
    const QStringList requested = followed ? QStringList{QStringLiteral("/e"), QStringLiteral("/moved")}
                                           : QStringList{QStringLiteral("/e")};
    // Exactly /e then /moved when followed; /e alone when refused.
    QCOMPARE(configured.requestedPaths(), requested);
    if (followed) {
        const QByteArray request = configured.lastRequest();
        // The followed request used the row's method and went to /moved.
        QVERIFY2(request.startsWith(followedWith.toLatin1() + " /moved "), request.constData());
        if (client == QLatin1String("upload")) {
            // The endpoint's own server may have the key, wherever on it.
            QVERIFY(request.contains("X-Api-Key: key-123"));
            // A POST carries the event again; after a 303 the GET carries none.
            QCOMPARE(request.endsWith(R"({"event": "Started Over"})"), followedWith == QLatin1String("POST"));
        }
    }
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
