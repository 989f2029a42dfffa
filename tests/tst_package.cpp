// The game installed as a distribution packages it (`cmake --install` into
// a temporary prefix) and checked the way Debian's tools check a desktop
// game: the menu entry, the software-centre metainfo and the manual page
// pass their validators, the licence and the fonts' notice are there, the
// program carries no run path and answers --help and --version with no
// display, and the manual page names every variable and data file the game
// reads. Run under a virtual X server, the installed game's window belongs
// to its menu entry and ends the launcher's startup notice. A validator or
// X server that is not installed skips its test.

#include "TestSupport.h"
#include "XClient.h"
#include "XvfbServer.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

const QString appId = QStringLiteral(BRIMVALE_APP_ID);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of `key` in a desktop entry's text, or a null string.
QString entryValue(const QByteArray& entry, const QByteArray& key)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

// A virtual X server of the test's own, on a display number it picks, and a
// connection to it that watches the root window as a launcher does.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const QString& server) : m_server(server)
    {
        if (m_server.name().isEmpty())
            return;
        m_client = std::make_unique<XClient>(m_server.name());
        if (!m_client->isValid())
            return;
        // Launchers hear startup notices as client messages to the root window.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_client->connection(), m_client->root(), XCB_CW_EVENT_MASK, &events);
        m_begin = m_client->atom("_NET_STARTUP_INFO_BEGIN");
        m_more = m_client->atom("_NET_STARTUP_INFO");
        xcb_flush(m_client->connection());
    }

    bool isValid() const { return m_client && m_client->isValid(); }
    QString name() const { return m_server.name(); }
    QByteArray serverOutput() { return m_server.output(); }

    /// The startup notices sent so far, each whole message.
    QByteArrayList startupNotices()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_client->connection())) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> freed(event, &std::free);
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->format != 8 || (message->type != m_begin && message->type != m_more))
                continue;
            if (message->type == m_begin)
                m_partial.clear();
            const QByteArray part(reinterpret_cast<const char*>(message->data.data8), 20);
            const qsizetype end = part.indexOf('\0');
            m_partial += end < 0 ? part : part.left(end);
            if (end >= 0)
                m_notices << std::exchange(m_partial, QByteArray());
        }
        return m_notices;
    }

    /// The class in WM_CLASS of a shown top-level window of process `pid`,
    /// or a null string while it has none.
    QString windowClass(qint64 pid)
    {
        xcb_connection_t* connection = m_client->connection();
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, m_client->root()), nullptr), &std::free);
        if (!tree)
            return {};
        const xcb_window_t* windows = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (!m_client->isViewable(windows[i]))
                continue;
            if (m_client->value(windows[i], "_NET_WM_PID") != std::optional<uint32_t>(uint32_t(pid)))
                continue;
            // "instance\0class\0", as the X11 conventions lay WM_CLASS out.
            const QByteArrayList parts =
                m_client->property(windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
            if (parts.size() >= 2)
                return QString::fromLocal8Bit(parts.at(1));
        }
        return {};
    }

private:
    XvfbServer m_server;
    std::unique_ptr<XClient> m_client;
    xcb_atom_t m_begin = XCB_ATOM_NONE;
    xcb_atom_t m_more = XCB_ATOM_NONE;
    QByteArray m_partial;
    QByteArrayList m_notices;
};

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
    void manualPageNamesWhatTheGameReads();
    void manualPageIsDatedAsTheRelease();
    void windowBelongsToTheMenuEntry();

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
    // The icon by the app id's name, the one name Flatpak exports it by.
    QTest::newRow("menu entry") << QStringLiteral("share/applications/%1.desktop").arg(appId)
                                << QByteArrayList{"Exec=brimvale\n", "Icon=" + appId.toUtf8() + '\n',
                                                  "StartupNotify=true\n"};
    QTest::newRow("icon") << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appId)
                          << QByteArrayList{"<svg"};
    QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId)
                              << QByteArrayList{"<id>" + appId.toUtf8() + "</id>"};
    QTest::newRow("manual page") << QStringLiteral("share/man/man6/brimvale.6")
                                 << QByteArrayList{".TH BRIMVALE 6", "\\-\\-dump\\-save", "events.jsonl.1",
                                                   "/pictures/"};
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
                              << QStringList{QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                             QStringLiteral("--no-net")}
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
    // Not even a hint: what the validators would say is worth mending,
    // AppStream's pedantic notes ("P:") included.
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    if (tool == QLatin1String("appstreamcli")) {
        // Its one line is then the verdict, with no count of anything after it.
        const QByteArrayList lines = run.out.trimmed().split('\n');
        QVERIFY2(lines.size() == 1 && lines.constFirst().endsWith("Validation was successful."),
                 run.out.constData());
    } else if (tool == QLatin1String("desktop-file-validate")) {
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
    QString developer;
    QStringList releases;
    QMap<QString, QString> rating;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("project_license"))
            licence = xml.readElementText();
        else if (xml.name() == QLatin1String("developer_name"))
            developer = xml.readElementText();
        else if (xml.name() == QLatin1String("release"))
            releases << xml.attributes().value(QLatin1String("version")).toString();
        else if (xml.name() == QLatin1String("content_attribute")) {
            const QString attribute = xml.attributes().value(QLatin1String("id")).toString();
            rating.insert(attribute, xml.readElementText());
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, appId);
    // Software centres find the menu entry by its file name.
    QCOMPARE(launchable, appId + QStringLiteral(".desktop"));
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/applications/") + launchable)));
    QVERIFY2(licence.startsWith(QStringLiteral("GPL-3.0-or-later")) &&
                 licence.contains(QStringLiteral("OFL-1.1")),
             qPrintable(licence));
    // The game shows ads of its own (the bank's, with a countdown) and names
    // our other games with buttons to their store pages.
    QCOMPARE(rating.value(QStringLiteral("money-advertising")), QStringLiteral("moderate"));
    QCOMPARE(rating.value(QStringLiteral("drugs-alcohol")), QStringLiteral("mild"));
    // The developer is who --version says holds the copyright.
    QVERIFY(!developer.isEmpty());
    const ProgramRun version = runProgram(installed(QStringLiteral("bin/brimvale")), {QStringLiteral("--version")},
                                          environmentWithoutDisplay());
    QVERIFY2(version.finished && version.exitCode == 0, version.err.constData());
    const QRegularExpressionMatch copyright =
        QRegularExpression(QStringLiteral("^Copyright \\(C\\) [0-9]{4}(-[0-9]{4})? (.+)$"),
                           QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(version.out));
    QVERIFY2(copyright.hasMatch(), version.out.constData());
    QCOMPARE(developer, copyright.captured(2));
    // Software centres show the newest release's version: the one --version
    // prints first.
    QVERIFY(!releases.isEmpty());
    QVERIFY2(version.out.startsWith("Brimvale " + releases.constFirst().toUtf8() + '\n'),
             version.out.constData());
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

// Every environment variable of the game's own, every file of its data
// folder that the code names, and every name it keeps a file aside under
// (beside the saved game, stamped or numbered) has its entry in the
// installed manual page.
void TestPackage::manualPageNamesWhatTheGameReads()
{
    const QRegularExpression variable(
        QStringLiteral(R"re((?:qEnvironmentVariable\w*|qgetenv|getenv)\(\s*"(BRIMVALE_\w+)")re"));
    const QRegularExpression dataFile(QStringLiteral(R"re(DataDir::filePath\(\s*QStringLiteral\("([^"]+)"\))re"));
    // Every name the saved game's code puts beside it: a kept file's stem
    // (".found-"), a numbered one (".backup-%1"), a half-made file's
    // (".new", ".keep.tmp") or a leftover's (".written").
    const QRegularExpression besideName(QStringLiteral(R"re(QStringLiteral\("(\.[a-z]+(?:[.-][a-z0-9%]+)*-?)"\))re"));
    // A stem kept with a journal beside it (a free name for the pair).
    const QRegularExpression withJournal(
        QStringLiteral(R"re(freeName\([^;]*?QStringLiteral\("(\.[a-z]+-)"\)[^;]*?QStringLiteral\("-wal"\))re"));
    const QRegularExpression savedGameCode(QStringLiteral(R"re(/(KeyValueStore|Save\w+|Store\w+)\.cpp$)re"));
    QSet<QString> variables;
    QSet<QString> files;
    QSet<QString> keptNames;
    QSet<QString> keptWithJournal;
    QDirIterator sources(QStringLiteral(BRIMVALE_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                         QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString source = sources.next();
        const QString text = QString::fromUtf8(readAll(source));
        for (const QRegularExpressionMatch& match : variable.globalMatch(text))
            variables.insert(match.captured(1));
        for (const QRegularExpressionMatch& match : dataFile.globalMatch(text))
            files.insert(match.captured(1));
        if (!savedGameCode.match(source).hasMatch())
            continue;
        for (const QRegularExpressionMatch& match : besideName.globalMatch(text))
            keptNames.insert(match.captured(1).remove(QStringLiteral("%1")));
        for (const QRegularExpressionMatch& match : withJournal.globalMatch(text))
            keptWithJournal.insert(match.captured(1));
    }
    // The search finds what it must, or it finds nothing at all.
    QVERIFY2(variables.contains(QStringLiteral("BRIMVALE_DATA_DIR")), qPrintable(QStringList(variables.values()).join(' ')));
    QVERIFY2(files.contains(QStringLiteral("events.jsonl")), qPrintable(QStringList(files.values()).join(' ')));
    for (const char* name : {".found-", ".written", ".backup-", ".version-", ".new"})
        QVERIFY2(keptNames.contains(QLatin1String(name)), qPrintable(QStringList(keptNames.values()).join(' ')));
    QVERIFY2(keptWithJournal.contains(QStringLiteral(".damaged-")),
             qPrintable(QStringList(keptWithJournal.values()).join(' ')));

    const QString page =
        QString::fromUtf8(readAll(installed(QStringLiteral("share/man/man6/brimvale.6")))).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const qsizetype environment = page.indexOf(QStringLiteral("\n.SH ENVIRONMENT\n"));
    const qsizetype filesSection = page.indexOf(QStringLiteral("\n.SH FILES\n"));
    QVERIFY(environment >= 0 && filesSection > environment);
    const QString environmentText = page.mid(environment, filesSection - environment);
    const QString filesText = page.mid(filesSection, page.indexOf(QStringLiteral("\n.SH "), filesSection + 1) - filesSection);
    for (const QString& name : variables)
        QVERIFY2(QRegularExpression(QStringLiteral("\n\\.BR? ") + name + QStringLiteral("\\b")).match(environmentText).hasMatch(),
                 qPrintable(name + QStringLiteral(" has no entry in ENVIRONMENT")));
    for (const QString& name : files)
        QVERIFY2(filesText.contains(QStringLiteral("/") + name + QStringLiteral("\n")),
                 qPrintable(name + QStringLiteral(" has no entry in FILES")));
    // Named as the file it is: beside the saved game, after another kept
    // name (".IR savegame.db.backup- n .kept- time"), or beside the old
    // settings file (its lock files).
    const auto named = [&filesText](const QString& name) {
        return filesText.contains(QStringLiteral("savegame.db") + name) ||
               filesText.contains(QStringLiteral(" ") + name + QStringLiteral(" ")) ||
               filesText.contains(QStringLiteral("settings.ini") + name);
    };
    for (const QString& name : keptNames)
        QVERIFY2(named(name), qPrintable(QStringLiteral("savegame.db") + name + QStringLiteral(" has no entry in FILES")));
    // A kept stem's journal, as the page writes it: ".IR savegame.db.found- time -wal".
    for (const QString& name : keptWithJournal)
        QVERIFY2(QRegularExpression(QStringLiteral("savegame\\.db") + QRegularExpression::escape(name) +
                                    QStringLiteral(" time -wal"))
                     .match(filesText)
                     .hasMatch(),
                 qPrintable(QStringLiteral("savegame.db") + name + QStringLiteral("<time>-wal has no entry in FILES")));
}

// The manual page's header carries the day its version came out, as man
// prints it at the foot of the page (and lintian wants it there): the
// metainfo's newest release, the one --version names.
void TestPackage::manualPageIsDatedAsTheRelease()
{
    QXmlStreamReader xml(readAll(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId))));
    QString version;
    QString date;
    while (!xml.atEnd() && version.isEmpty()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("release")) {
            version = xml.attributes().value(QLatin1String("version")).toString();
            date = xml.attributes().value(QLatin1String("date")).toString();
        }
    }
    QVERIFY2(QDate::fromString(date, Qt::ISODate).isValid(), qPrintable(date));
    const QString page = QString::fromUtf8(readAll(installed(QStringLiteral("share/man/man6/brimvale.6"))));
    const QRegularExpressionMatch header =
        QRegularExpression(QStringLiteral(R"re(^\.TH BRIMVALE 6 "([^"]*)" "([^"]*)")re")).match(page);
    QVERIFY2(header.hasMatch(), qPrintable(page.left(200)));
    QCOMPARE(header.captured(1), date);
    QCOMPARE(header.captured(2), QStringLiteral("Brimvale ") + version);
}

// A desktop shell that matches windows to menu entries by their class (X11,
// and Xwayland, which the game runs through in a Wayland session) shows the
// running game as its entry: the entry's StartupWMClass is the window's
// class. And the launcher's "starting" notice ends, when the window shows
// and when a second copy leaves having brought the first one forward.
void TestPackage::windowBelongsToTheMenuEntry()
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty())
        QSKIP("Xvfb is not installed (scripts/test installs it)");
    const QByteArray entry = readAll(installed(QStringLiteral("share/applications/%1.desktop").arg(appId)));
    const QString startupClass = entryValue(entry, "StartupWMClass");
    QVERIFY2(!startupClass.isEmpty(), entry.constData());
    QCOMPARE(entryValue(entry, "StartupNotify"), QStringLiteral("true"));

    VirtualDisplay display(server);
    QVERIFY2(display.isValid(), display.serverOutput().constData());
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QFile settings(QDir(home.path()).filePath(QStringLiteral("brimvale.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.close();
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("BRIMVALE_DATA_DIR"), QDir(home.path()).filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("BRIMVALE_CACHE_DIR"), QDir(home.path()).filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("BRIMVALE_CONFIG"), settings.fileName());
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("brimvale-first_TIME1"));

    QProcess game;
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(installed(QStringLiteral("bin/brimvale")), QStringList());
    QVERIFY(game.waitForStarted());
    const auto stop = qScopeGuard([&game] {
        game.terminate();
        if (!game.waitForFinished(10000))
            game.kill();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!display.windowClass(game.processId()).isEmpty() || game.state() != QProcess::Running,
                             60000);
    QCOMPARE(display.windowClass(game.processId()), startupClass);
    QTRY_VERIFY_WITH_TIMEOUT(display.startupNotices().contains("remove: ID=brimvale-first_TIME1"), 10000);

    // A second copy shows no window of its own.
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("brimvale-second_TIME2"));
    const ProgramRun second = runProgram(installed(QStringLiteral("bin/brimvale")), {}, environment);
    QVERIFY2(second.finished && second.exitCode == 0, second.err.constData());
    QTRY_VERIFY_WITH_TIMEOUT(display.startupNotices().contains("remove: ID=brimvale-second_TIME2"), 10000);
    QCOMPARE(game.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
