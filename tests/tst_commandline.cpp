// The game's command line: what each set of arguments asks for, Qt's own
// options included, and the answers the built program gives with no
// display at all: the options' answers, and for the game itself one line
// and status 1 rather than Qt's abort.

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/Launch.h"
#include "platform/InstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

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
    void reads_data();
    void reads();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void platformsAreTriedAsQtTriesThem_data();
    void platformsAreTriedAsQtTriesThem();
    void offscreenNeedsNoDisplay_data();
    void offscreenNeedsNoDisplay();
};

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

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
