// The game's command line: what each set of arguments asks for, Qt's own
// options included, and the answers the built program gives with no
// display at all.

#include "TestSupport.h"
#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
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
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray version = "Brimvale " BRIMVALE_VERSION "\n";
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QByteArray("--dump-save")
                          << QByteArray();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << QByteArray("--version") << QByteArray();
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0 << version << QByteArray();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << QByteArray();
    QTest::newRow("unknown") << QStringList{QStringLiteral("--bogus")} << 2 << QByteArray()
                             << QByteArray("brimvale: Unknown option 'bogus'.");
    QTest::newRow("stray word") << QStringList{QStringLiteral("start")} << 2 << QByteArray()
                                << QByteArray("'start'");
    QTest::newRow("dump") << QStringList{QStringLiteral("--dump-save")} << 0 << QByteArray("\"values\"")
                          << QByteArray();
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // A data folder that is not there yet: only --dump-save looks for one.
    const QString data = QDir(home.path()).filePath(QStringLiteral("data"));
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data);
    const ProgramRun run = runProgram(QStringLiteral(BRIMVALE_GAME), arguments, environment);
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, status);
    QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.contains(out), run.out.constData());
    QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), run.err.constData());
    if (arguments.contains(QStringLiteral("--version")))
        QVERIFY(run.out.startsWith(out)); // the first line, as packaging tools read it
    if (arguments.contains(QStringLiteral("--dump-save")))
        QVERIFY(QJsonDocument::fromJson(run.out).isObject());
    else
        QVERIFY2(!QFileInfo::exists(data), "the game started"); // nothing was opened
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
