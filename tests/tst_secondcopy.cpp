// A second copy of the game started on a saved game in use: it asks the
// running copy to bring its window forward (from another workspace too,
// under a window manager) and leaves quietly. The running
// copy's socket is the user's alone, one per saved game, and takes nothing
// but that request; a first copy killed outright (its socket file left
// behind) is no obstacle to the next start.

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "platform/services/InstanceSocket.h"
#include "platform/ui/Foreground.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <future>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whether something accepts connections at `path`; it says nothing.
bool listening(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(1000);
    probe.abort();
    return connected;
}

// What a copy killed while it listened leaves: a socket file nobody listens on.
bool leaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof(address.sun_path)) {
        ::close(fd);
        return false;
    }
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

// Sends `parts` one after another, as they may arrive, and returns what the
// listening copy answered once it closed the connection.
QByteArray send(const QString& path, const QByteArrayList& parts)
{
    QLocalSocket client;
    client.connectToServer(path);
    if (!client.waitForConnected(5000))
        return "(no connection)";
    QByteArray answer;
    QObject::connect(&client, &QLocalSocket::readyRead, &client, [&] { answer += client.readAll(); });
    for (const QByteArray& part : parts) {
        client.write(part);
        client.flush();
        QCoreApplication::processEvents();
    }
    if (!QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 10000))
        return "(still connected)";
    return answer + client.readAll();
}

// Ends a program the test started, as a logout does, and for good when it
// does not end.
void stop(QProcess& program)
{
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
    program.waitForFinished();
}

QProcessEnvironment gameEnvironment(const QString& data)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data);
    return environment; // XDG_RUNTIME_DIR: the test's own, set at its start
}

} // namespace

class TestSecondCopy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void socketIsOnePerSavedGame_data();
    void socketIsOnePerSavedGame();
    void socketIsTheUsersAlone();
    void answersOnlyARequestForTheWindow_data();
    void answersOnlyARequestForTheWindow();
    void replacesTheSocketOfAKilledCopy();
    void askingCopyHearsTheAnswer();
    void bringsTheWindowForward_data();
    void bringsTheWindowForward();
    void secondCopyBringsTheFirstForward();
    void secondCopyBringsThePlayerToTheFirstsWorkspace();

private:
    // The session's runtime folder, private as a desktop session's is.
    QTemporaryDir m_runtime;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestSecondCopy::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestSecondCopy::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
}

void TestSecondCopy::socketIsOnePerSavedGame_data()
{
    QTest::addColumn<QString>("other"); // another name for the data folder, relative to it
    QTest::addColumn<bool>("same");
    QTest::newRow("the same folder") << QString() << true;
    QTest::newRow("spelt otherwise") << QStringLiteral("/./") << true;
    QTest::newRow("through a link") << QStringLiteral("link") << true;
    QTest::newRow("another folder") << QStringLiteral("/other") << false;
}

void TestSecondCopy::socketIsOnePerSavedGame()
{
    QFETCH(QString, other);
    QFETCH(bool, same);
    const QString data = QDir(m_data->path()).filePath(QStringLiteral("game"));
    QVERIFY(QDir().mkpath(data));
    QString otherPath = data + other;
    if (other == QLatin1String("link")) {
        otherPath = QDir(m_data->path()).filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(data, otherPath));
    }
    QVERIFY(QDir().mkpath(otherPath));
    const QString path = InstanceSocket::pathFor(data);
    QCOMPARE(InstanceSocket::pathFor(otherPath) == path, same);
    // In the session's private folder, short enough for a socket's address.
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_runtime.path()).canonicalFilePath());
    QVERIFY2(QFile::encodeName(path).size() < int(sizeof(sockaddr_un::sun_path)), qPrintable(path));
}

void TestSecondCopy::socketIsTheUsersAlone()
{
    InstanceSocket socket;
    const QString path = InstanceSocket::pathFor(m_data->path());
    QVERIFY2(socket.listen(path), qPrintable(socket.problem()));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_uid, ::getuid());
    // Connecting takes write permission on the file: the owner's alone.
    QCOMPARE(info.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));
}

void TestSecondCopy::answersOnlyARequestForTheWindow_data()
{
    QTest::addColumn<QByteArrayList>("parts");
    QTest::addColumn<bool>("raised");
    QTest::newRow("the request") << QByteArrayList{"raise\n"} << true;
    QTest::newRow("in pieces") << QByteArrayList{"ra", "is", "e\n"} << true;
    QTest::newRow("twice at once") << QByteArrayList{"raise\nraise\n"} << true; // one window, one answer
    QTest::newRow("shouted") << QByteArrayList{"RAISE\n"} << false;
    QTest::newRow("with a path") << QByteArrayList{"raise /etc/passwd\n"} << false;
    QTest::newRow("a command") << QByteArrayList{"open $HOME/.bashrc; rm -rf /\n"} << false;
    QTest::newRow("another line end") << QByteArrayList{"raise\r\n"} << false;
    QTest::newRow("binary") << QByteArrayList{QByteArray("\0\xff\xfe\x01\n", 5)} << false;
    QTest::newRow("endless line") << QByteArrayList{QByteArray(200000, 'r')} << false;
    QTest::newRow("empty line") << QByteArrayList{"\n"} << false;
}

void TestSecondCopy::answersOnlyARequestForTheWindow()
{
    QFETCH(QByteArrayList, parts);
    QFETCH(bool, raised);
    InstanceSocket socket;
    const QString path = InstanceSocket::pathFor(m_data->path());
    QVERIFY2(socket.listen(path), qPrintable(socket.problem()));
    QSignalSpy requests(&socket, &InstanceSocket::raiseRequested);
    if (!raised) {
        // Said on the console, without repeating what came from outside.
        QTest::ignoreMessage(QtWarningMsg,
                             "ignored a message on the game's socket that is not a request for the window");
    }
    const QByteArray answer = send(path, parts);
    QCOMPARE(answer, raised ? QByteArray("raised\n") : QByteArray());
    QCOMPARE(requests.size(), raised ? 1 : 0);
    // Whatever came before, the next request is answered.
    QCOMPARE(send(path, {"raise\n"}), QByteArray("raised\n"));
    QCOMPARE(requests.size(), raised ? 2 : 1);
}

void TestSecondCopy::replacesTheSocketOfAKilledCopy()
{
    const QString path = InstanceSocket::pathFor(m_data->path());
    QVERIFY(leaveDeadSocket(path));
    QVERIFY(!listening(path));
    InstanceSocket socket;
    QVERIFY2(socket.listen(path), qPrintable(socket.problem()));
    QSignalSpy requests(&socket, &InstanceSocket::raiseRequested);
    QCOMPARE(send(path, {"raise\n"}), QByteArray("raised\n"));
    QCOMPARE(requests.size(), 1);
}

void TestSecondCopy::askingCopyHearsTheAnswer()
{
    const QString path = InstanceSocket::pathFor(m_data->path());
    InstanceSocket socket;
    QVERIFY2(socket.listen(path), qPrintable(socket.problem()));
    QSignalSpy requests(&socket, &InstanceSocket::raiseRequested);
    // The asking copy waits for the answer; this thread has to give it.
    std::future<bool> asked =
        std::async(std::launch::async, [path] { return InstanceSocket::askToRaise(path, 20000); });
    QTRY_VERIFY_WITH_TIMEOUT(asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 20000);
    QVERIFY(asked.get());
    QCOMPARE(requests.size(), 1);
}

void TestSecondCopy::bringsTheWindowForward_data()
{
    QTest::addColumn<Qt::WindowStates>("before");
    QTest::addColumn<Qt::WindowStates>("after");
    QTest::newRow("behind another") << Qt::WindowStates(Qt::WindowNoState)
                                    << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized)
                               << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("minimised when maximised") << Qt::WindowStates(Qt::WindowMinimized | Qt::WindowMaximized)
                                              << Qt::WindowStates(Qt::WindowMaximized);
}

void TestSecondCopy::bringsTheWindowForward()
{
    QFETCH(Qt::WindowStates, before);
    QFETCH(Qt::WindowStates, after);
    QWidget game;
    game.resize(390, 844);
    QWidget other;
    other.resize(200, 200);
    game.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game));
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    game.setWindowState(before);
    QCOMPARE(game.windowState() & ~Qt::WindowActive, before);

    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()"); // it stacks nothing
    Foreground::bringForward(&game);
    QCOMPARE(game.windowState() & ~Qt::WindowActive, after);
    QVERIFY(game.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &game);
}

void TestSecondCopy::secondCopyBringsTheFirstForward()
{
    const QString data = m_data->path();
    const QString path = InstanceSocket::pathFor(data);
    QByteArray firstSaid;
    QProcess first;
    first.setProcessEnvironment(gameEnvironment(data));
    // --verbose: it says when another copy asked.
    first.start(QStringLiteral(BRIMVALE_GAME), {QStringLiteral("--verbose")});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(listening(path), 30000);
    const auto firstHasSaid = [&](const QByteArray& text) {
        firstSaid += first.readAllStandardError();
        return firstSaid.contains(text);
    };

    // Garbage is dropped, and the game plays on.
    QCOMPARE(send(path, {"raise; open /etc/passwd\n"}), QByteArray());
    QTRY_VERIFY2(firstHasSaid("ignored a message on the game's socket"), firstSaid.constData());
    QCOMPARE(first.state(), QProcess::Running);

    const ProgramRun second = runProgram(QStringLiteral(BRIMVALE_GAME), {}, gameEnvironment(data));
    QVERIFY2(second.finished, second.err.constData());
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.out.isEmpty() && second.err.isEmpty(), (second.out + second.err).constData()); // quietly
    QTRY_VERIFY2(firstHasSaid("another copy of the game asked for the window"), firstSaid.constData());
    QCOMPARE(first.state(), QProcess::Running);

    // Killed outright, the first copy leaves its socket file behind; the
    // next copy starts all the same (the lock went with the process).
    first.kill();
    QVERIFY(first.waitForFinished());
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!listening(path));
    QProcess third;
    third.setProcessEnvironment(gameEnvironment(data));
    third.start(QStringLiteral(BRIMVALE_GAME), QStringList());
    QVERIFY(third.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(listening(path), 30000);
    QCOMPARE(third.state(), QProcess::Running);
    const ProgramRun fourth = runProgram(QStringLiteral(BRIMVALE_GAME), {}, gameEnvironment(data));
    QVERIFY2(fourth.finished && fourth.exitCode == 0, fourth.err.constData());
    QCOMPARE(third.state(), QProcess::Running);
    third.kill();
    QVERIFY(third.waitForFinished());
}

// Under a window manager with workspaces (IceWM, as Debian packages it) on
// an X server of the test's own: the player has gone to another workspace,
// where the window manager hides the game's window. A second copy takes
// the player back to the game's workspace, with the game's window active,
// as a window manager does when asked the way EWMH says.
void TestSecondCopy::secondCopyBringsThePlayerToTheFirstsWorkspace()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString icewm = QStandardPaths::findExecutable(QStringLiteral("icewm"));
    if (xvfb.isEmpty() || icewm.isEmpty())
        QSKIP("Xvfb or IceWM is not installed (scripts/test installs them)");
    XvfbServer server(xvfb);
    QVERIFY2(!server.name().isEmpty(), server.output().constData());
    XClient x(server.name());
    QVERIFY(x.isValid());
    QTemporaryDir home; // the window manager's settings and the game's
    QVERIFY(home.isValid());
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), server.name());
    environment.insert(QStringLiteral("HOME"), home.path());

    QProcess manager;
    manager.setProcessEnvironment(environment);
    manager.start(icewm, QStringList());
    QVERIFY(manager.waitForStarted());
    const auto stopManager = qScopeGuard([&manager] { stop(manager); });
    // Ready once it has said what it supports and how many workspaces it has.
    const auto workspaces = [&x] {
        return x.value(x.root(), "_NET_SUPPORTING_WM_CHECK") ? x.value(x.root(), "_NET_NUMBER_OF_DESKTOPS")
                                                             : std::nullopt;
    };
    QTRY_VERIFY_WITH_TIMEOUT(workspaces() || manager.state() != QProcess::Running, 60000);
    QVERIFY2(manager.state() == QProcess::Running, manager.readAllStandardError().constData());
    QVERIFY(*workspaces() >= 2);

    QFile settings(QDir(home.path()).filePath(QStringLiteral("brimvale.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.close();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("BRIMVALE_DATA_DIR"), QDir(home.path()).filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("BRIMVALE_CACHE_DIR"), QDir(home.path()).filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("BRIMVALE_CONFIG"), settings.fileName());
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(BRIMVALE_GAME), QStringList());
    QVERIFY(first.waitForStarted());
    const auto stopFirst = qScopeGuard([&first] { stop(first); });
    xcb_window_t window = 0;
    QTRY_VERIFY_WITH_TIMEOUT(((window = x.managedWindowOf(first.processId())) && x.isViewable(window)) ||
                                 first.state() != QProcess::Running,
                             60000);
    QVERIFY2(first.state() == QProcess::Running, first.readAllStandardError().constData());
    const std::optional<uint32_t> workspace = x.value(window, "_NET_WM_DESKTOP");
    QVERIFY(workspace);
    QTRY_COMPARE_WITH_TIMEOUT(x.value(x.root(), "_NET_ACTIVE_WINDOW"), std::optional<uint32_t>(window), 30000);

    // The player goes to another workspace (as a pager asks): the game's
    // window is hidden there.
    const uint32_t elsewhere = *workspace == 0 ? 1 : 0;
    x.askWindowManager(x.root(), "_NET_CURRENT_DESKTOP", {elsewhere, XCB_CURRENT_TIME});
    QTRY_COMPARE_WITH_TIMEOUT(x.value(x.root(), "_NET_CURRENT_DESKTOP"), std::optional<uint32_t>(elsewhere), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(window), 30000);

    const ProgramRun second = runProgram(QStringLiteral(BRIMVALE_GAME), {}, environment);
    QVERIFY2(second.finished && second.exitCode == 0, second.err.constData());
    // The window manager takes the player to the game: its workspace, its
    // window shown and active. (The waits only guard against a window
    // manager that never does.)
    QTRY_COMPARE_WITH_TIMEOUT(x.value(x.root(), "_NET_CURRENT_DESKTOP"), workspace, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(x.value(x.root(), "_NET_ACTIVE_WINDOW"), std::optional<uint32_t>(window), 30000);
    QVERIFY(x.isViewable(window));
    QCOMPARE(first.state(), QProcess::Running);
}

QTEST_MAIN(TestSecondCopy)
#include "tst_secondcopy.moc"
