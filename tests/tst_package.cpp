// The game installed as a distribution packages it (`cmake --install` into
// a temporary prefix) and checked the way Debian's tools check a desktop
// game: the menu entry, the software-centre metainfo and the manual page
// pass their validators, the licence and the fonts' notice are there, the
// program carries no run path and answers --help and --version with no
// display. A validator that is not installed skips its row.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString appId = QStringLiteral(BRIMVALE_APP_ID);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installs_data();
    void installs();
    void passesTheValidators_data();
    void passesTheValidators();
    void programHasNoRunPath();
    void metainfoNamesTheMenuEntry();
    void installedProgramAnswersWithoutADisplay_data();
    void installedProgramAnswersWithoutADisplay();

private:
    QString installed(const QString& path) const { return QDir(m_prefix.path()).filePath(path); }

    QTemporaryDir m_prefix;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    const ProgramRun run = runProgram(QStringLiteral(CMAKE_COMMAND),
                                      {QStringLiteral("--install"), QStringLiteral(BRIMVALE_BUILD_DIR),
                                       QStringLiteral("--prefix"), m_prefix.path()},
                                      QProcessEnvironment::systemEnvironment());
    QVERIFY2(run.finished && run.exitCode == 0, (run.out + run.err).constData());
}

void TestPackage::installs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArrayList>("holds");
    QTest::newRow("program") << QStringLiteral("bin/brimvale") << QByteArrayList{"\177ELF"};
    QTest::newRow("menu entry") << QStringLiteral("share/applications/%1.desktop").arg(appId)
                                << QByteArrayList{"Exec=brimvale\n", "Icon=brimvale\n"};
    QTest::newRow("icon") << QStringLiteral("share/icons/hicolor/scalable/apps/brimvale.svg")
                          << QByteArrayList{"<svg"};
    QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId)
                              << QByteArrayList{"<id>" + appId.toUtf8() + "</id>"};
    QTest::newRow("manual page") << QStringLiteral("share/man/man6/brimvale.6")
                                 << QByteArrayList{".TH BRIMVALE 6", "\\-\\-dump\\-save"};
    QTest::newRow("licence") << QStringLiteral("share/doc/brimvale/LICENSE")
                             << QByteArrayList{"GNU GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007",
                                               "END OF TERMS AND CONDITIONS"};
    QTest::newRow("fonts' notice") << QStringLiteral("share/doc/brimvale/Manrope-OFL.txt")
                                   << QByteArrayList{"Copyright 2018-2020 Mikhail Sharanda",
                                                     "SIL OPEN FONT LICENSE Version 1.1",
                                                     "OTHER DEALINGS IN THE FONT SOFTWARE."};
}

void TestPackage::installs()
{
    QFETCH(QString, path);
    QFETCH(QByteArrayList, holds);
    const QByteArray bytes = readAll(installed(path));
    QVERIFY2(!bytes.isEmpty(), qPrintable(path + QStringLiteral(" is not installed")));
    for (const QByteArray& text : holds)
        QVERIFY2(bytes.contains(text), text.constData());
}

void TestPackage::passesTheValidators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments"); // before the file
    QTest::addColumn<QString>("path");
    QTest::newRow("menu entry") << QStringLiteral("desktop-file-validate") << QStringList()
                                << QStringLiteral("share/applications/%1.desktop").arg(appId);
    QTest::newRow("metainfo") << QStringLiteral("appstreamcli")
                              << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")}
                              << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId);
    // As lintian reads a manual page: man-db's formatter, every warning on.
    QTest::newRow("manual page") << QStringLiteral("man")
                                 << QStringList{QStringLiteral("--warnings"), QStringLiteral("-E"),
                                                QStringLiteral("UTF-8"),      QStringLiteral("-Tutf8"),
                                                QStringLiteral("-Z"),         QStringLiteral("-l")}
                                 << QStringLiteral("share/man/man6/brimvale.6");
}

void TestPackage::passesTheValidators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/test installs it)")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    const ProgramRun run = runProgram(program, arguments << installed(path), environment);
    QVERIFY2(run.finished, qPrintable(tool));
    QVERIFY2(run.exitCode == 0, (run.out + run.err).constData());
    // Not even a hint: what the validators would say is worth mending.
    if (tool != QLatin1String("appstreamcli")) {
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        if (tool == QLatin1String("desktop-file-validate"))
            QVERIFY2(run.out.isEmpty(), run.out.constData());
    }
}

void TestPackage::programHasNoRunPath()
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        QSKIP("readelf (binutils) is not installed");
    const ProgramRun run =
        runProgram(readelf, {QStringLiteral("--dynamic"), installed(QStringLiteral("bin/brimvale"))},
                   QProcessEnvironment::systemEnvironment());
    QVERIFY2(run.finished && run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.contains("(NEEDED)"), run.out.constData()); // it did read the dynamic section
    QVERIFY2(!run.out.contains("RUNPATH") && !run.out.contains("(RPATH)"), run.out.constData());
}

void TestPackage::metainfoNamesTheMenuEntry()
{
    QXmlStreamReader xml(readAll(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId))));
    QString id;
    QString launchable;
    QString licence;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("project_license"))
            licence = xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, appId);
    // Software centres find the menu entry by its file name.
    QCOMPARE(launchable, appId + QStringLiteral(".desktop"));
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/applications/") + launchable)));
    QVERIFY2(licence.startsWith(QStringLiteral("GPL-3.0-or-later")) &&
                 licence.contains(QStringLiteral("OFL-1.1")),
             qPrintable(licence));
}

void TestPackage::installedProgramAnswersWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("version") << QStringLiteral("--version") << QByteArray("Brimvale " BRIMVALE_VERSION "\n");
    QTest::newRow("help") << QStringLiteral("--help") << QByteArray("Usage: ");
}

void TestPackage::installedProgramAnswersWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, answer);
    const ProgramRun run =
        runProgram(installed(QStringLiteral("bin/brimvale")), {option}, environmentWithoutDisplay());
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(answer), run.out.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
