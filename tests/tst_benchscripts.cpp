// The bench scripts that run the suite's programs (bench/store-faults,
// bench/store-kills, bench/loaded-suite) as the README types them: each
// finds the build that has what it needs, scripts/play's build folder or
// scripts/test's beside it, or says in one line which build to make. The
// build folders here are stand-ins: scripts/play's configured for the
// whole tree with the game alone built, and a test build whose programs
// only say that they ran.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeFile(const QString& path, const QByteArray& text, bool program = false)
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(text) != text.size())
        return false;
    file.close();
    return !program || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// The CTest file of a build folder whose tests run `programs` (in it).
QByteArray ctestFile(const QString& folder, const QStringList& programs)
{
    QByteArray text;
    for (const QString& program : programs)
        text += "add_test(" + program.toLatin1() + " \"" + QFile::encodeName(QDir(folder).filePath(program)) +
                "\")\n";
    return text;
}

} // namespace

class TestBenchScripts : public QObject {
    Q_OBJECT
private slots:
    void findTheBuildTheyNeed_data();
    void findTheBuildTheyNeed();
};

void TestBenchScripts::findTheBuildTheyNeed_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("testsBuilt");  // in the test build beside the build folder
    QTest::addColumn<bool>("namesTheBuildFolder"); // as its first argument
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("said"); // parts of what it printed; one line when it fails

    const QString faults = QStringLiteral("store-faults");
    const QString kills = QStringLiteral("store-kills");
    const QString loaded = QStringLiteral("loaded-suite");
    const QByteArray makeOne = "build the tests with scripts/test, which makes ";
    // The stand-in programs say where they ran from, with what.
    const QByteArray tests = "/build-test";
    QTest::newRow("fault sweep, the game alone built")
        << faults << false << false << 1 << QByteArrayList{"bench/store-faults: ", "tests/tst_store_faults", makeOne};
    QTest::newRow("fault sweep, the tests built beside")
        << faults << true << false << 0
        << QByteArrayList{tests + "/tests/tst_store_faults -maxwarnings 0 faultSweep)",
                          "the sweep took"};
    QTest::newRow("fault sweep, named a folder without them")
        << faults << true << true << 1 << QByteArrayList{"bench/store-faults: ", "build lacks tests/tst_store_faults;"};
    QTest::newRow("kills, the game alone built")
        << kills << false << false << 1 << QByteArrayList{"bench/store-kills: ", "tests/tst_store_kill", makeOne};
    QTest::newRow("kills, the tests built beside")
        << kills << true << false << 0
        << QByteArrayList{tests + "/tests/tst_store_kill -silent)", "1000 kills per case passed"};
    QTest::newRow("loaded suite, the game alone built")
        << loaded << false << false << 1 << QByteArrayList{"bench/loaded-suite: ", "the suite's programs", makeOne};
    QTest::newRow("loaded suite, named a folder without them")
        << loaded << true << true << 1 << QByteArrayList{"bench/loaded-suite: ", "build lacks the suite's programs;"};
}

void TestBenchScripts::findTheBuildTheyNeed()
{
    QFETCH(QString, script);
    QFETCH(bool, testsBuilt);
    QFETCH(bool, namesTheBuildFolder);
    QFETCH(int, status);
    QFETCH(QByteArrayList, said);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QStringList programs{QStringLiteral("tests/tst_store_faults"), QStringLiteral("tests/tst_store_kill")};
    // scripts/play's: configured for the whole tree, the game alone built.
    const QString build = QDir(root.path()).filePath(QStringLiteral("build"));
    QVERIFY(writeFile(QDir(build).filePath(QStringLiteral("CTestTestfile.cmake")), ctestFile(build, programs)));
    QVERIFY(writeFile(QDir(build).filePath(QStringLiteral("src/brimvale")), "#!/bin/sh\n", true));
    if (testsBuilt) {
        const QString tests = build + QStringLiteral("-test");
        QVERIFY(writeFile(QDir(tests).filePath(QStringLiteral("CTestTestfile.cmake")), ctestFile(tests, programs)));
        for (const QString& program : programs)
            QVERIFY(writeFile(QDir(tests).filePath(program),
                              "#!/bin/sh\necho \"Totals: 1 passed, 0 failed (stand-in $0 $*)\"\n", true));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRIMVALE_BUILD_DIR"), build);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(BRIMVALE_SOURCE_DIR "/bench/") + script,
              namesTheBuildFolder ? QStringList{build} : QStringList());
    QVERIFY(run.waitForStarted());
    QVERIFY(run.waitForFinished(120000));
    const QByteArray output = run.readAll();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == status, output.constData());
    for (const QByteArray& part : said)
        QVERIFY2(output.contains(part), output.constData());
    if (status != 0)
        QVERIFY2(output.count('\n') == 1 && output.endsWith('\n'), output.constData());
}

QTEST_GUILESS_MAIN(TestBenchScripts)
#include "tst_benchscripts.moc"
