// The game's own executable, started as a player starts it with an
// analytics endpoint in its settings, posts its launch event there with the
// key. A redirect from the endpoint to another port of this machine ends
// that upload, told as such in the log: the other server hears nothing, so
// never the key. One to another path of the endpoint's own server is
// followed.

#include "LocalHttpServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestLaunchUpload : public QObject {
    Q_OBJECT
private slots:
    void redirectedLaunchEvent_data();
    void redirectedLaunchEvent();
};

void TestLaunchUpload::redirectedLaunchEvent_data()
{
    QTest::addColumn<bool>("samePort"); // redirected to another path of the endpoint's server; else another port

    QTest::newRow("to another port") << false;
    QTest::newRow("to another path") << true;
}

void TestLaunchUpload::redirectedLaunchEvent()
{
    SKIP_WITHOUT_LOOPBACK();
    QFETCH(bool, samePort);

    LocalHttpServer endpoint;
    LocalHttpServer other;
    endpoint.setResponse(200, "{}");
    other.setResponse(200, "{}");
    endpoint.setRedirect(QStringLiteral("/e"), 307,
                         samePort ? endpoint.url(QStringLiteral("/moved")) : other.url(QStringLiteral("/e")));

    QTemporaryDir data;
    QTemporaryDir runtime; // the game's socket goes there, the session's own
    QVERIFY(data.isValid() && runtime.isValid());
    const QString settings = data.filePath(QStringLiteral("brimvale.conf"));
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[analytics]\nendpoint = " + endpoint.url(QStringLiteral("/e")).toUtf8() +
                   "\napiKey = launch-test-key\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data.filePath(QStringLiteral("game")));
    environment.insert(QStringLiteral("BRIMVALE_CONFIG"), settings);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    QProcess game;
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(BRIMVALE_GAME), QStringList());
    QVERIFY(game.waitForStarted());
    QByteArray console;
    const auto said = [&](const QByteArray& text) {
        console += game.readAllStandardError();
        return console.contains(text);
    };
    // Until the launch event has gone as far as it goes: followed to the
    // endpoint's other path, or to the other server, or refused (which the
    // game says). A launch on a loaded machine takes seconds.
    const QByteArray refused = "an event could not be sent: ";
    QTRY_VERIFY2_WITH_TIMEOUT(endpoint.requestedPaths().contains(QStringLiteral("/moved")) ||
                                  other.requestCount() > 0 || said(refused),
                              console.constData(), 30000);
    game.kill();
    QVERIFY(game.waitForFinished());

    QCOMPARE(other.requestCount(), 0);
    if (!samePort)
        QVERIFY2(said(refused + "the server redirected to an address the game does not use"), console.constData());
    QVERIFY(endpoint.requestedPaths().startsWith(QStringLiteral("/e")));
    const QByteArray request = endpoint.lastRequest();
    QVERIFY2(request.startsWith(samePort ? "POST /moved " : "POST /e "), request.constData());
    QVERIFY2(request.contains("X-Api-Key: launch-test-key"), request.constData());
    QVERIFY2(request.contains("\"App Launched first time\""), request.constData());
}

QTEST_GUILESS_MAIN(TestLaunchUpload)
#include "tst_launch_upload.moc"
