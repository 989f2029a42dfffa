// The game's command line: what each set of arguments asks for, Qt's own
// options included, and the answers the built program gives with no
// display at all: the options' answers, and for the game itself one line
// and status 1 rather than Qt's abort, also when the X server froze or
// lacks the screen asked for, with what mends its reason: a virtual
// display (where one can be had), the cookie of an X server that refuses
// the game, a screen the server has, Qt's Wayland platform in a Wayland
// session without X11, or X11 for a Wayland asked for that cannot work. Under
// a virtual X server of the test's own, the game goes straight to X11 when
// Wayland cannot work and was not asked for by name, and says nothing about
// it.

#include "TestSupport.h"
#include "XvfbServer.h"
#include "app/CommandLine.h"
#include "app/Launch.h"
#include "platform/InstanceLock.h"
#include "platform/services/InstanceSocket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>

Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// An X display that no server holds on this machine (X servers keep a lock
// file per display number), so a connection to it is refused.
QString unusedXDisplay()
{
    for (int number = 719; number < 1719; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    return {};
}

// An X server that froze: it takes connections (the system queues them)
// and never answers. It listens at the abstract socket libxcb tries first
// for a display on this machine, which leaves no file behind, under a
// display number beyond the ones unusedXDisplay() gives out and that no X
// server holds.
class FrozenXServer {
public:
    FrozenXServer()
    {
        for (int number = 7190; number < 8190 && m_fd < 0; ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::copy(name.cbegin(), name.cend(), address.sun_path + 1); // after the abstract name's NUL
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return;
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::listen(fd, 8) == 0) {
                m_fd = fd;
                m_display = QStringLiteral(":%1").arg(number);
            } else {
                ::close(fd);
            }
        }
    }
    ~FrozenXServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FrozenXServer(const FrozenXServer&) = delete;
    FrozenXServer& operator=(const FrozenXServer&) = delete;

    /// Empty when no display number was free.
    QString display() const { return m_display; }

private:
    int m_fd = -1;
    QString m_display;
};

// An X authority file (as xauth writes one) with one MIT-MAGIC-COOKIE-1
// for any display on any host.
bool writeCookie(const QString& path, const QByteArray& cookie)
{
    const auto field = [](const QByteArray& bytes) {
        return QByteArray(1, char(bytes.size() >> 8)) + char(bytes.size() & 0xff) + bytes;
    };
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray("\xff\xff", 2) + field({}) + field({}) +
                                                         field("MIT-MAGIC-COOKIE-1") + field(cookie)) > 0;
}

// Whether Qt's Wayland platform (Debian's qt6-wayland) is installed here.
bool waylandPlatformHere()
{
    return !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"))
                .entryList({QStringLiteral("libqwayland*")}, QDir::Files)
                .isEmpty();
}

// `environment` with `variables` (NAME=value) set.
QProcessEnvironment withVariables(QProcessEnvironment environment, const QStringList& variables)
{
    for (const QString& variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    return environment;
}

// The test's environment with no display and no session that names one,
// and then `variables` set.
QProcessEnvironment noDisplayAtAll(const QStringList& variables = {})
{
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
    return withVariables(environment, variables);
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reads_data();
    void reads();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void platformsAreTriedAsQtTriesThem_data();
    void platformsAreTriedAsQtTriesThem();
    void offscreenNeedsNoDisplay_data();
    void offscreenNeedsNoDisplay();
    void noDisplayNamesTheProgramAsStarted_data();
    void noDisplayNamesTheProgramAsStarted();
    void frozenXServerIsToldInTime();
    void lineSaysWhatMendsIt_data();
    void lineSaysWhatMendsIt();
    void waylandSessionLacksOnlyItsPlatform();
    void screenTheServerLacksIsTold_data();
    void screenTheServerLacksIsTold();
    void playScriptLeavesStandardOutputToTheGame_data();
    void playScriptLeavesStandardOutputToTheGame();
    void unusableWaylandGoesQuietlyToX11_data();
    void unusableWaylandGoesQuietlyToX11();

private:
    // The session's runtime folder, private as a desktop session's is: the
    // game's socket for a second copy is there.
    QTemporaryDir m_runtime;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestCommandLine::reads_data()
{
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<QString>("problem"); // a part of the message, for a misuse

    const auto line = [](const char* text) {
        return QStringList{QStringLiteral("/usr/games/brimvale")} +
               QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    QTest::newRow("nothing") << line("") << Action::Play << false << QString();
    QTest::newRow("verbose") << line("--verbose") << Action::Play << true << QString();
    QTest::newRow("verbose, one dash") << line("-verbose") << Action::Play << true << QString();
    // Qt's own options, which the application object takes out later.
    QTest::newRow("platform") << line("-platform offscreen --verbose") << Action::Play << true << QString();
    QTest::newRow("platform, two dashes")
        << line("--platform offscreen") << Action::Play << false << QString();
    QTest::newRow("style and more") << line("-style fusion -reverse -qwindowgeometry 400x800+0+0")
                                    << Action::Play << false << QString();
    QTest::newRow("style=") << line("-style=fusion -stylesheet=a.qss") << Action::Play << false << QString();
    QTest::newRow("X11's") << line("-display :1 -name brimvale -title Brimvale -geometry 400x800")
                           << Action::Play << false << QString();
    QTest::newRow("help") << line("--help") << Action::ShowHelp << false << QString();
    QTest::newRow("-h") << line("-h") << Action::ShowHelp << false << QString();
    QTest::newRow("help among others")
        << line("-platform offscreen --verbose --help") << Action::ShowHelp << true << QString();
    QTest::newRow("version") << line("--version") << Action::ShowVersion << false << QString();
    QTest::newRow("-v") << line("-v") << Action::ShowVersion << false << QString();
    QTest::newRow("help before version")
        << line("--version --help") << Action::ShowHelp << false << QString();
    QTest::newRow("dump") << line("--dump-save") << Action::DumpSave << false << QString();
    QTest::newRow("dump with platform")
        << line("--dump-save -platform offscreen") << Action::DumpSave << false << QString();
    // Mistakes win over everything else: the player meant something else.
    QTest::newRow("unknown") << line("--bogus") << Action::Misuse << false << QStringLiteral("'bogus'");
    QTest::newRow("unknown before help")
        << line("--help --bogus") << Action::Misuse << false << QStringLiteral("'bogus'");
    QTest::newRow("a look-alike") << line("--verbosely") << Action::Misuse << false
                                  << QStringLiteral("'verbosely'");
    QTest::newRow("letters run together") << line("-hv") << Action::Misuse << false << QStringLiteral("'hv'");
    QTest::newRow("stray word") << line("savegame.db") << Action::Misuse << false
                                << QStringLiteral("'savegame.db'");
    QTest::newRow("platform without a name")
        << line("-platform") << Action::Misuse << false << QStringLiteral("-platform");
    QTest::newRow("a value for a flag")
        << line("--dump-save=yes") << Action::Misuse << false << QStringLiteral("dump-save");
    QTest::newRow("help-all") << line("--help-all") << Action::Misuse << false
                              << QStringLiteral("'help-all'");
}

void TestCommandLine::reads()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(bool, verbose);
    QFETCH(QString, problem);
    const CommandLine command(arguments);
    QCOMPARE(command.action(), action);
    QCOMPARE(command.verbose(), verbose);
    if (action == CommandLine::Action::Misuse) {
        const QString text = command.misuseText();
        QVERIFY2(text.startsWith(QStringLiteral("brimvale: ")) && text.contains(problem), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("brimvale --help")), qPrintable(text));
    }
}

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value, besides no display at all
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray version = "Brimvale " BRIMVALE_VERSION "\n";
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << QStringList() << 0 << QByteArray("--dump-save")
                          << QByteArray();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QStringList() << 0 << QByteArray("--version")
                        << QByteArray();
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << QStringList() << 0 << version
                             << QByteArray();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << QStringList() << 0 << version << QByteArray();
    QTest::newRow("unknown") << QStringList{QStringLiteral("--bogus")} << QStringList() << 2 << QByteArray()
                             << QByteArray("brimvale: Unknown option 'bogus'.");
    QTest::newRow("stray word") << QStringList{QStringLiteral("start")} << QStringList() << 2 << QByteArray()
                                << QByteArray("'start'");
    QTest::newRow("dump") << QStringList{QStringLiteral("--dump-save")} << QStringList() << 0
                          << QByteArray("\"values\"") << QByteArray();

    // The game itself: one line and status 1, where Qt would abort.
    const QString unused = unusedXDisplay();
    QVERIFY2(!unused.isEmpty(), "every X display number in the range is taken");
    const QByteArray noX = "no X server answers at DISPLAY " + unused.toLatin1();
    QTest::newRow("game") << QStringList() << QStringList() << 1 << QByteArray() << QByteArray("DISPLAY is not set");
    QTest::newRow("game, verbose") << QStringList{QStringLiteral("--verbose")} << QStringList() << 1 << QByteArray()
                                   << QByteArray("DISPLAY is not set");
    QTest::newRow("game, X11 asked for") << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")}
                                         << QStringList() << 1 << QByteArray() << QByteArray("DISPLAY is not set");
    QTest::newRow("game, X11 asked for in QT_QPA_PLATFORM")
        << QStringList() << QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb")} << 1 << QByteArray()
        << QByteArray("DISPLAY is not set");
    QTest::newRow("game, no X server there") << QStringList() << QStringList{QStringLiteral("DISPLAY=") + unused}
                                             << 1 << QByteArray() << noX;
    QTest::newRow("game, -display with no X server there")
        << QStringList{QStringLiteral("-display"), unused} << QStringList() << 1 << QByteArray() << noX;
    // Whether or not Qt's Wayland platform is installed here, nothing answers
    // and X11 comes next.
    QTest::newRow("game, Wayland session with nothing there")
        << QStringList() << QStringList{QStringLiteral("XDG_SESSION_TYPE=wayland")} << 1 << QByteArray()
        << QByteArray("DISPLAY is not set");
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // A data folder that is not there yet: only --dump-save looks for one.
    const QString data = QDir(home.path()).filePath(QStringLiteral("data"));
    QProcessEnvironment variables = noDisplayAtAll(environment);
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data);
    // Were Qt to try a platform, it would say so in lines of its own.
    variables.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=true"));
    const ProgramRun run = runProgram(QStringLiteral(BRIMVALE_GAME), arguments, variables);
    QVERIFY2(run.finished, run.err.constData()); // it ended by itself, not by a signal
    QCOMPARE(run.exitCode, status);
    QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.contains(out), run.out.constData());
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), run.err.constData());
    if (arguments.contains(QStringLiteral("--version")))
        QVERIFY(run.out.startsWith(out)); // the first line, as packaging tools read it
    if (status == 1)
        QVERIFY2(run.err.startsWith("brimvale: ") && run.err.endsWith('\n') && run.err.count('\n') == 1,
                 run.err.constData());
    if (arguments.contains(QStringLiteral("--dump-save")))
        QVERIFY(QJsonDocument::fromJson(run.out).isObject());
    else
        QVERIFY2(!QFileInfo::exists(data), "the game started"); // nothing was opened
}

void TestCommandLine::platformsAreTriedAsQtTriesThem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QStringList>("platforms");

    const QStringList xcb{QStringLiteral("xcb")};
    const QStringList waylandFirst{QStringLiteral("wayland"), QStringLiteral("xcb")};
    // What Qt 6.4 itself tried, read from its own log (qt.qpa.plugin).
    QTest::newRow("nothing") << QStringList() << QStringList() << xcb;
    QTest::newRow("X11 session") << QStringList() << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"} << xcb;
    QTest::newRow("Wayland session") << QStringList() << QStringList{"XDG_SESSION_TYPE=wayland"} << waylandFirst;
    QTest::newRow("a compositor's socket named") << QStringList() << QStringList{"WAYLAND_DISPLAY=wayland-1"}
                                                 << waylandFirst;
    QTest::newRow("named, empty") << QStringList() << QStringList{"WAYLAND_DISPLAY="} << waylandFirst;
    QTest::newRow("QT_QPA_PLATFORM") << QStringList() << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=:0"}
                                     << QStringList{"offscreen"};
    QTest::newRow("QT_QPA_PLATFORM, empty") << QStringList() << QStringList{"QT_QPA_PLATFORM="} << xcb;
    QTest::newRow("QT_QPA_PLATFORM, a list")
        << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland;offscreen:fontengine=freetype"}
        << QStringList{"wayland", "offscreen:fontengine=freetype"};
    QTest::newRow("-platform first") << QStringList{"-platform", "minimal"}
                                     << QStringList{"QT_QPA_PLATFORM=offscreen", "XDG_SESSION_TYPE=wayland"}
                                     << QStringList{"minimal"};
    QTest::newRow("--platform") << QStringList{"--verbose", "--platform", "offscreen"} << QStringList()
                                << QStringList{"offscreen"};
    QTest::newRow("the last -platform") << QStringList{"-platform", "xcb", "-platform", "offscreen"}
                                        << QStringList() << QStringList{"offscreen"};
    // Qt reads no value after '=' for -platform: the option is not its.
    QTest::newRow("-platform=") << QStringList{"-platform=offscreen"} << QStringList() << xcb;
    QTest::newRow("-platform with no value") << QStringList{"-platform"} << QStringList() << xcb;
}

void TestCommandLine::platformsAreTriedAsQtTriesThem()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, platforms);
    // Only what the row sets: nothing of the test's own environment.
    QCOMPARE(Launch::platformsToTry(QStringList{QStringLiteral("/usr/games/brimvale")} + arguments,
                                    withVariables(QProcessEnvironment(), environment)),
             platforms);
}

void TestCommandLine::offscreenNeedsNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::newRow("-platform offscreen") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")}
                                         << QStringList();
    QTest::newRow("QT_QPA_PLATFORM=offscreen") << QStringList()
                                               << QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    QTest::newRow("-platform minimal over xcb")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("minimal")}
        << QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb")};
}

// The game goes on to make its application: it gets as far as the saved
// game, which the test holds, and leaves as a second copy does.
void TestCommandLine::offscreenNeedsNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const InstanceLock held(QDir(data.path()).filePath(QStringLiteral("brimvale.lock")));
    QCOMPARE(held.state(), InstanceLock::State::Held);
    QProcessEnvironment variables = noDisplayAtAll(environment);
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data.path());
    const ProgramRun run = runProgram(QStringLiteral(BRIMVALE_GAME), arguments, variables);
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("is already running with this saved game"), run.err.constData());
    QVERIFY2(!run.err.contains("display"), run.err.constData());
}

void TestCommandLine::noDisplayNamesTheProgramAsStarted_data()
{
    QTest::addColumn<QString>("program"); // as started; "link": a link in a folder named "my game's"
    QTest::addColumn<QString>("suggested");
    const QString game = QStringLiteral(BRIMVALE_GAME);
    QTest::newRow("by its path") << game << game;
    // As `build/src/brimvale` from a clone: the shell passes it on as typed.
    const QString relative = QDir::current().relativeFilePath(game);
    QVERIFY(relative.contains(QLatin1Char('/')) && !relative.startsWith(QLatin1Char('/')));
    QTest::newRow("by a relative path") << relative << relative;
    // Quoted, so that the line can be pasted into a shell.
    QTest::newRow("through a link in an odd folder")
        << QStringLiteral("link") << QStringLiteral(R"('%1/my game'\''s/brimvale')");
}

// The line tells the player how to start the game under a virtual display,
// the way they started it: a player of a build folder has no `brimvale` on
// the PATH.
void TestCommandLine::noDisplayNamesTheProgramAsStarted()
{
    QFETCH(QString, program);
    QFETCH(QString, suggested);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (program == QLatin1String("link")) {
        const QString linkFolder = QDir(folder.path()).filePath(QStringLiteral("my game's"));
        QVERIFY(QDir().mkpath(linkFolder));
        program = QDir(linkFolder).filePath(QStringLiteral("brimvale"));
        QVERIFY(QFile::link(QStringLiteral(BRIMVALE_GAME), program));
        suggested = suggested.arg(folder.path());
    }
    QProcessEnvironment variables = noDisplayAtAll();
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"),
                     QDir(folder.path()).filePath(QStringLiteral("data")));
    const ProgramRun run = runProgram(program, {}, variables);
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("brimvale: ") && run.err.count('\n') == 1, run.err.constData());
    QVERIFY2(run.err.endsWith(": xvfb-run " + suggested.toLocal8Bit() + '\n'), run.err.constData());
}

// An X server that takes the connection and never answers would keep Qt
// waiting for good; the game says so in its one line once the 5 seconds
// the README promises have passed. The test waits for the game to end by
// itself, however long a busy machine takes to start it.
void TestCommandLine::frozenXServerIsToldInTime()
{
    QCOMPARE(Launch::xServerDeadline, std::chrono::seconds(5));
    const FrozenXServer server;
    QVERIFY2(!server.display().isEmpty(), "every X display number in the range is taken");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString data = QDir(home.path()).filePath(QStringLiteral("data"));
    QProcessEnvironment variables = noDisplayAtAll({QStringLiteral("DISPLAY=") + server.display()});
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data);
    QElapsedTimer waited;
    waited.start();
    const ProgramRun run = runProgram(QStringLiteral(BRIMVALE_GAME), {}, variables, -1);
    QVERIFY2(run.finished, run.err.constData());
    // No sooner than the deadline: the server had its whole time to answer.
    QVERIFY2(waited.elapsed() >= 5000, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("brimvale: ") && run.err.count('\n') == 1, run.err.constData());
    const QByteArray told =
        "the X server at DISPLAY " + server.display().toLatin1() + " did not answer within 5 seconds";
    QVERIFY2(run.err.contains(told), run.err.constData());
    QVERIFY2(!QFileInfo::exists(data), "the game started");
}

void TestCommandLine::lineSaysWhatMendsIt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value, besides no display at all
    // An X server of the test's own that lets in only the clients with its
    // cookie, and the cookie the game is given ("none": XAUTHORITY names no
    // file); empty: no X server.
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QByteArrayList>("told");
    QTest::addColumn<QByteArrayList>("notTold");

    const QByteArray game = BRIMVALE_GAME;
    // After `su`, or in a container: the server is there and refuses the
    // game. A virtual display would not help; the user or the cookie would.
    const QByteArrayList refused{"refused the connection: ", "XAUTHORITY"};
    const QByteArrayList notAbsent{"xvfb-run", "no X server answers", "no display"};
    QTest::newRow("X server, no cookie") << QStringList() << QStringList() << QByteArray("none")
                                         << (refused + QByteArrayList{"Authorization required"}) << notAbsent;
    QTest::newRow("X server, another cookie")
        << QStringList() << QStringList() << QByteArray("0123456789abcdef")
        << (refused + QByteArrayList{"MIT-MAGIC-COOKIE-1"}) << notAbsent;
    // Wayland asked for by name: the choice stands, and the line says what it
    // lacks and how to choose X11 instead; a virtual X display would not help.
    const QByteArrayList wayland{waylandPlatformHere() ? QByteArray("no Wayland compositor answers")
                                                       : QByteArray("Debian's qt6-wayland"),
                                 "choose X11: " + game + " -platform xcb"};
    QTest::newRow("Wayland in QT_QPA_PLATFORM")
        << QStringList() << QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland")} << QByteArray() << wayland
        << QByteArrayList{"xvfb-run"};
    QTest::newRow("-platform wayland over X11 in QT_QPA_PLATFORM")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland")}
        << QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb")} << QByteArray() << wayland
        << QByteArrayList{"xvfb-run", "DISPLAY"};
    // With X11 after it, X11 is what to mend: a missing display, which a
    // virtual one mends.
    QTest::newRow("Wayland, then X11")
        << QStringList() << QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland;xcb")} << QByteArray()
        << QByteArrayList{"there is no display", "DISPLAY is not set", "xvfb-run " + game}
        << QByteArrayList{"choose X11", "XAUTHORITY", "Install qt6-wayland"};
    // A virtual display is suggested only where there is one to be had.
    QTest::newRow("no display, no xvfb-run")
        << QStringList() << QStringList{QStringLiteral("PATH=/nonexistent")} << QByteArray()
        << QByteArrayList{"there is no display", "DISPLAY is not set", "Start it from a desktop session\n"}
        << QByteArrayList{"xvfb-run", "virtual"};
}

// Each reason the game cannot open its window is told in its one line, on
// its own on the console, with what mends that reason.
void TestCommandLine::lineSaysWhatMendsIt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, cookie);
    QFETCH(QByteArrayList, told);
    QFETCH(QByteArrayList, notTold);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString data = QDir(home.path()).filePath(QStringLiteral("data"));
    QProcessEnvironment variables = noDisplayAtAll(environment);
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data);
    std::unique_ptr<XvfbServer> server;
    if (!cookie.isEmpty()) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            QSKIP("Xvfb is not installed (scripts/test installs it)");
        const QString serverCookie = QDir(home.path()).filePath(QStringLiteral("server.xauth"));
        QVERIFY(writeCookie(serverCookie, "fedcba9876543210"));
        server = std::make_unique<XvfbServer>(program, QStringList{QStringLiteral("-auth"), serverCookie});
        QVERIFY2(!server->name().isEmpty(), server->output().constData());
        variables.insert(QStringLiteral("DISPLAY"), server->name());
        QString gameCookie = QDir(home.path()).filePath(QStringLiteral("game.xauth"));
        if (cookie == "none")
            gameCookie = QDir(home.path()).filePath(QStringLiteral("no such file"));
        else
            QVERIFY(writeCookie(gameCookie, cookie));
        variables.insert(QStringLiteral("XAUTHORITY"), gameCookie);
    }
    const ProgramRun run = runProgram(QStringLiteral(BRIMVALE_GAME), arguments, variables);
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 1);
    // One line, libxcb's own words (the server's reason) not before it.
    QVERIFY2(run.err.startsWith("brimvale: ") && run.err.endsWith('\n') && run.err.count('\n') == 1,
             run.err.constData());
    for (const QByteArray& part : told)
        QVERIFY2(run.err.contains(part), qPrintable(QString::fromUtf8("no \"" + part + "\" in: " + run.err)));
    for (const QByteArray& part : notTold)
        QVERIFY2(!run.err.contains(part), qPrintable(QString::fromUtf8("\"" + part + "\" in: " + run.err)));
    QVERIFY(run.out.isEmpty());
    QVERIFY2(!QFileInfo::exists(data), "the game started");
}

// A Wayland session with neither Xwayland nor Qt's Wayland platform: the
// compositor is there, and installing the package is what lets the game
// in; a virtual X display would show the player nothing.
void TestCommandLine::waylandSessionLacksOnlyItsPlatform()
{
    if (waylandPlatformHere())
        QSKIP("Qt's Wayland platform is installed here");
    // The compositor's socket, in the session's runtime folder.
    const QString socketName = QStringLiteral("brimvale-compositor");
    const int compositor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(compositor >= 0);
    const auto close = qScopeGuard([compositor] { ::close(compositor); });
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(QDir(m_runtime.path()).filePath(socketName));
    QVERIFY(size_t(path.size()) < sizeof address.sun_path);
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    QVERIFY(::bind(compositor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(::listen(compositor, 8) == 0);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString data = QDir(home.path()).filePath(QStringLiteral("data"));
    QProcessEnvironment variables = noDisplayAtAll(
        {QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("WAYLAND_DISPLAY=") + socketName});
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data);
    const ProgramRun run = runProgram(QStringLiteral(BRIMVALE_GAME), {}, variables);
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("brimvale: ") && run.err.count('\n') == 1, run.err.constData());
    QVERIFY2(run.err.contains("in this Wayland session (Qt's Wayland platform, Debian's qt6-wayland, is not "
                              "installed; DISPLAY is not set)"),
             run.err.constData());
    QVERIFY2(run.err.endsWith("Install qt6-wayland\n"), run.err.constData());
    QVERIFY2(!run.err.contains("xvfb-run") && !run.err.contains("desktop session"), run.err.constData());
    QVERIFY2(!QFileInfo::exists(data), "the game started");
}

void TestCommandLine::screenTheServerLacksIsTold_data()
{
    // "%1" stands for the test's X server (":5"), which has one screen.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value, besides no display at all
    QTest::addColumn<QByteArrayList>("told");
    QTest::addColumn<QByteArray>("remedy"); // how the line ends

    const QByteArray game = BRIMVALE_GAME;
    QTest::newRow("DISPLAY names screen 1")
        << QStringList() << QStringList{QStringLiteral("DISPLAY=%1.1")}
        << QByteArrayList{"the X server at DISPLAY %1.1 has no screen 1; its one screen is 0"}
        << "Start it on a screen the server has: DISPLAY=%1 " + game;
    QTest::newRow("-display names screen 3")
        << QStringList{QStringLiteral("-display"), QStringLiteral("%1.3")} << QStringList()
        << QByteArrayList{"the X server at DISPLAY %1.3 has no screen 3; its one screen is 0"}
        << "Start it on a screen the server has: " + game + " -display %1";
    // Qt takes -display over DISPLAY, and so does the check.
    QTest::newRow("-display over a DISPLAY that works")
        << QStringList{QStringLiteral("-display"), QStringLiteral("%1.2")} << QStringList{QStringLiteral("DISPLAY=%1")}
        << QByteArrayList{"DISPLAY %1.2 has no screen 2"} << game + " -display %1";
}

// An X server that answers but lacks the screen the display's name asks
// for (DISPLAY=:0.1 on a server with one screen): Qt would abort, with its
// own four lines and a core file; the game says so in its one line, with
// the display's first screen to start it on, and exits with status 1.
void TestCommandLine::screenTheServerLacksIsTold()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QByteArrayList, told);
    QFETCH(QByteArray, remedy);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        QSKIP("Xvfb is not installed (scripts/test installs it)");
    XvfbServer server(program);
    QVERIFY2(!server.name().isEmpty(), server.output().constData());
    const QByteArray name = server.name().toLatin1();
    for (QString& argument : arguments)
        argument = argument.arg(server.name());
    for (QString& variable : environment)
        variable = variable.arg(server.name());
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString data = QDir(home.path()).filePath(QStringLiteral("data"));
    QProcessEnvironment variables = noDisplayAtAll(environment);
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data);
    const ProgramRun run = runProgram(QStringLiteral(BRIMVALE_GAME), arguments, variables);
    QVERIFY2(run.finished, run.err.constData()); // it ended by itself, not by Qt's abort
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("brimvale: ") && run.err.count('\n') == 1, run.err.constData());
    for (QByteArray part : told)
        QVERIFY2(run.err.contains(part.replace("%1", name)), run.err.constData());
    QVERIFY2(run.err.endsWith(remedy.replace("%1", name) + '\n'), run.err.constData());
    QVERIFY2(!QFileInfo::exists(data), "the game started");
}

void TestCommandLine::playScriptLeavesStandardOutputToTheGame_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")};
    QTest::newRow("dump") << QStringList{QStringLiteral("--dump-save")};
}

// scripts/play brings its build folder up to date before it starts the
// game; what the build says goes to standard error, so that what the game
// prints can be read or kept (`scripts/play --dump-save > save.json`). The
// build folder here is a stand-in whose one target says something every
// time, as Ninja does with nothing to build, and whose game is the built one.
void TestCommandLine::playScriptLeavesStandardOutputToTheGame()
{
    QFETCH(QStringList, arguments);
    if (QStandardPaths::findExecutable(QStringLiteral("ninja")).isEmpty())
        QSKIP("Ninja is not installed (scripts/play installs it)");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir root(folder.path());
    QVERIFY(root.mkpath(QStringLiteral("project")) && root.mkpath(QStringLiteral("build/src")));
    QFile project(root.filePath(QStringLiteral("project/CMakeLists.txt")));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.write("cmake_minimum_required(VERSION 3.25)\nproject(stand_in NONE)\n"
                  "add_custom_target(brimvale COMMAND ${CMAKE_COMMAND} -E echo stand-in build says this)\n");
    project.close();
    const ProgramRun configured =
        runProgram(QStringLiteral(CMAKE_COMMAND),
                   {QStringLiteral("-S"), root.filePath(QStringLiteral("project")), QStringLiteral("-B"),
                    root.filePath(QStringLiteral("build")), QStringLiteral("-G"), QStringLiteral("Ninja")},
                   QProcessEnvironment::systemEnvironment());
    QVERIFY2(configured.finished && configured.exitCode == 0, (configured.out + configured.err).constData());
    QVERIFY(QFile::link(QStringLiteral(BRIMVALE_GAME), root.filePath(QStringLiteral("build/src/brimvale"))));

    QProcessEnvironment variables = noDisplayAtAll();
    variables.insert(QStringLiteral("BRIMVALE_BUILD_DIR"), root.filePath(QStringLiteral("build")));
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"), root.filePath(QStringLiteral("data")));
    const ProgramRun run =
        runProgram(QStringLiteral(BRIMVALE_SOURCE_DIR "/scripts/play"), arguments, variables);
    QVERIFY2(run.finished && run.exitCode == 0, (run.out + run.err).constData());
    // Standard output holds what the game printed, and nothing else.
    const ProgramRun game = runProgram(QStringLiteral(BRIMVALE_GAME), arguments, variables);
    QVERIFY2(game.finished && game.exitCode == 0 && !game.out.isEmpty(), game.err.constData());
    QCOMPARE(run.out, game.out);
    QVERIFY2(run.err.contains("stand-in build says this"), run.err.constData()); // it did build
    if (arguments.contains(QStringLiteral("--dump-save")))
        QVERIFY2(QJsonDocument::fromJson(run.out).isObject(), run.out.constData());
}

void TestCommandLine::unusableWaylandGoesQuietlyToX11_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value, besides the X display
    // No compositor listens, and Qt's Wayland platform may not be installed
    // either (the game does not depend on it): Qt would say which, in
    // warnings of its own.
    QTest::newRow("a compositor's socket named")
        << QStringList() << QStringList{QStringLiteral("WAYLAND_DISPLAY=brimvale-none")};
    QTest::newRow("Wayland session") << QStringList()
                                     << QStringList{QStringLiteral("XDG_SESSION_TYPE=wayland")};
    QTest::newRow("QT_QPA_PLATFORM") << QStringList()
                                     << QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland;xcb")};
    QTest::newRow("-platform") << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland;xcb")}
                               << QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland")};
}

// The game gets as far as the saved game, which the test holds, asks the
// test's socket to raise the window and leaves, as a second copy does: it
// made its application on X11, and the console stays quiet.
void TestCommandLine::unusableWaylandGoesQuietlyToX11()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        QSKIP("Xvfb is not installed (scripts/test installs it)");
    XvfbServer server(program);
    QVERIFY2(!server.name().isEmpty(), server.output().constData());
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const InstanceLock held(QDir(data.path()).filePath(QStringLiteral("brimvale.lock")));
    QCOMPARE(held.state(), InstanceLock::State::Held);
    InstanceSocket running;
    QVERIFY2(running.listen(InstanceSocket::pathFor(data.path())), qPrintable(running.problem()));
    QSignalSpy raised(&running, &InstanceSocket::raiseRequested);

    QProcessEnvironment variables = noDisplayAtAll(environment);
    variables.insert(QStringLiteral("DISPLAY"), server.name());
    variables.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data.path());
    QProcess game;
    game.setProcessEnvironment(variables);
    game.start(QStringLiteral(BRIMVALE_GAME), arguments);
    QVERIFY(game.waitForStarted());
    const auto stop = qScopeGuard([&game] {
        game.kill();
        game.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(game.state() == QProcess::NotRunning, 60000);
    const QByteArray err = game.readAllStandardError();
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QVERIFY2(game.exitCode() == 0, err.constData());
    QCOMPARE(raised.count(), 1);
    QVERIFY2(err.isEmpty(), err.constData());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
