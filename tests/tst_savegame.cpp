// The saved game against everything a player's disk can do to it: files
// damaged by hand or by a crash, leftovers of a killed game, folders that
// cannot be written, a disk that fills up. Whatever happens, the game opens,
// keeps or recovers the progress, and says what happened.
#include "FaultVfs.h"
#include "TestSupport.h"

#include "platform/InstanceLock.h"
#include "platform/KeyValueStore.h"
#include "platform/LegacySettings.h"
#include "platform/StoreBackups.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

KeyValueStore& store()
{
    return KeyValueStore::shared();
}

// A settings.ini as the earlier game wrote it, through QSettings, with
// `damage` put in right after "[General]", ahead of every value.
QByteArray oldSettings(const QByteArray& damage = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("money"), QStringLiteral("1200"));
        settings.setValue(QStringLiteral("purchasedMoney"), QStringLiteral("-5"));
        settings.setValue(QStringLiteral("company"), QStringLiteral("Film|Flix = \"odd\"; [x], ltd"));
        settings.setValue(QStringLiteral("currentLevel"), QStringLiteral("Ünïcødé passage"));
        settings.setValue(QStringLiteral("haveSeenReview"), QStringLiteral("true"));
        settings.setValue(QStringLiteral("office"), QStringLiteral("garage"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    if (!damage.isEmpty())
        text.replace("[General]\n", "[General]\n" + damage + "\n");
    return text;
}

QProcessEnvironment gameEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment; // BRIMVALE_DATA_DIR is the test's own folder
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Damage {
    UnterminatedQuote,
    LineWithoutEquals,
    GarbageSettings,
    TruncatedSettings,
    HugeSettings,
    GarbageDatabase,
    TruncatedDatabase,
    HugeDatabase,
    LockLeftovers,
    LockIsAFolder,
    ReadOnlyFolder,
    ReadOnlyFolderBeforeImport,
    FullDisk,
};

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestSaveGame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void importsTheOldSettingsOnce();
    void oldLines_data();
    void oldLines();
    void damagedFiles_data();
    void damagedFiles();
    void transactions_data();
    void transactions();
    void valuesKeepTheirType();
    void backupsRotateAndRecover();
    void secondCopyOfTheGameIsTurnedAway();
    void dumpShowsTheSavedGame();
    void noticesReachAHandlerOnce();

private:
    QString dataFile(const QString& name) const { return QDir(m_data->path()).filePath(name); }
    // A database holding the progress the damage tests look for.
    void saveProgress();

    std::unique_ptr<TempDataDir> m_data;
    FaultVfs::Faults* m_faults = nullptr;
};

void TestSaveGame::initTestCase()
{
    m_faults = &FaultVfs::install();
    KeyValueStore::setVfs(FaultVfs::name);
}

void TestSaveGame::init()
{
    m_faults->diskFull = false;
    m_faults->readOnly = false;
    m_data = std::make_unique<TempDataDir>();
    store().takeNotices();
}

void TestSaveGame::cleanup()
{
    m_faults->diskFull = false;
    m_faults->readOnly = false;
    store().waitForBackups();
    m_data.reset();
}

void TestSaveGame::saveProgress()
{
    KeyValueStore::Transaction transaction;
    store().setInteger(QStringLiteral("money"), 1200);
    store().setText(QStringLiteral("office"), QStringLiteral("garage"));
    store().setBoolean(QStringLiteral("haveSeenReview"), true);
    QVERIFY(transaction.commit());
}

void TestSaveGame::importsTheOldSettingsOnce()
{
    // Opened once with nothing there, so the store must find the file anew.
    QFile::remove(store().fileName());
    const QByteArray old = oldSettings();
    writeFile(dataFile(QStringLiteral("settings.ini")), old);
    store().reopen();

    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().integer(QStringLiteral("purchasedMoney")), std::optional<qint64>(-5));
    QCOMPARE(store().text(QStringLiteral("company")), std::optional<QString>(QStringLiteral("Film|Flix = \"odd\"; [x], ltd")));
    QCOMPARE(store().text(QStringLiteral("currentLevel")), std::optional<QString>(QStringLiteral("Ünïcødé passage")));
    QCOMPARE(store().boolean(QStringLiteral("haveSeenReview")), std::optional<bool>(true));
    QCOMPARE(store().openReport().imported, 6);
    QVERIFY(store().takeNotices().isEmpty()); // a clean update says nothing
    // Kept as it was, beside the database, as a backup.
    QCOMPARE(readFile(dataFile(QStringLiteral("settings.ini"))), old);

    // Only once: later starts read the database alone.
    store().setInteger(QStringLiteral("money"), 7);
    writeFile(dataFile(QStringLiteral("settings.ini")), "[General]\nmoney=99\n");
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(7));
    QCOMPARE(store().openReport().imported, 0);
}

void TestSaveGame::oldLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QVariant>("value"); // invalid: the line is skipped
    QTest::newRow("plain number") << QByteArray("money=1200") << QVariant::fromValue<qint64>(1200);
    QTest::newRow("negative") << QByteArray("money=-9223372036854775808")
                              << QVariant::fromValue(std::numeric_limits<qint64>::min());
    QTest::newRow("number beyond the range stays text") << QByteArray("money=99999999999999999999")
                                                        << QVariant(QStringLiteral("99999999999999999999"));
    QTest::newRow("leading zeros stay text") << QByteArray("company=007") << QVariant(QStringLiteral("007"));
    QTest::newRow("Boolean") << QByteArray("haveSeenReview=false") << QVariant(false);
    QTest::newRow("quoted with escapes") << QByteArray(R"(company="a \"b\", c\\d")")
                                         << QVariant(QStringLiteral("a \"b\", c\\d"));
    QTest::newRow("hex escape") << QByteArray(R"(company=caf\xe9)") << QVariant(QStringLiteral("café"));
    QTest::newRow("UTF-8") << QByteArray("company=Café Ünï") << QVariant(QStringLiteral("Café Ünï"));
    QTest::newRow("doubled at sign") << QByteArray("company=@@home") << QVariant(QStringLiteral("@home"));
    QTest::newRow("spaces around") << QByteArray("  company =  spaced out  ") << QVariant(QStringLiteral("spaced out"));
    QTest::newRow("unterminated quote") << QByteArray("company=\"Film Flix") << QVariant();
    QTest::newRow("no equals sign") << QByteArray("company Film Flix") << QVariant();
    QTest::newRow("not UTF-8") << QByteArray("company=\xff\xfe\xfd") << QVariant();
    QTest::newRow("a stored type the game never wrote") << QByteArray("company=@Variant(\\0\\0\\0\\x7f)") << QVariant();
    QTest::newRow("a key the game never had") << QByteArray("some key=1") << QVariant();
}

void TestSaveGame::oldLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QVariant, value);
    // The damaged line comes first and must not take the next one with it.
    QByteArray text = "[General]\n" + line + "\nafter=1\n";
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const LegacySettings::Result result = LegacySettings::read(buffer);
    QVERIFY(!result.values.isEmpty());
    QCOMPARE(result.values.last(), qMakePair(QStringLiteral("after"), QVariant::fromValue<qint64>(1)));
    if (value.isValid()) {
        QCOMPARE(result.values.size(), 2);
        QCOMPARE(result.values.first().second, value);
        QCOMPARE(result.damaged, 0);
        QVERIFY(result.samples.isEmpty());
    } else {
        QCOMPARE(result.values.size(), 1);
        QCOMPARE(result.damaged, 1);
        QCOMPARE(result.samples.size(), 1);
        QVERIFY2(result.samples.first().startsWith(QStringLiteral("line 2: ")), qPrintable(result.samples.first()));
    }
}

void TestSaveGame::damagedFiles_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<qint64>("money");  // what the game reads afterwards
    QTest::addColumn<QString>("notice"); // what the player is told (empty: nothing)

    const QString damagedLines = QStringLiteral("had 1 damaged line");
    const QString damagedFile = QStringLiteral("Your saved game was damaged .* A copy was kept");
    const QString cannotSave = QStringLiteral("^Brimvale may not write in the folder of its saved game.* Meanwhile you "
                                              "can play: Brimvale saves your progress as soon as it can");
    QTest::newRow("unterminated quote") << Damage::UnterminatedQuote << qint64(1200) << damagedLines;
    QTest::newRow("line without =") << Damage::LineWithoutEquals << qint64(1200) << damagedLines;
    QTest::newRow("garbage settings file") << Damage::GarbageSettings << qint64(1200) << QStringLiteral("damaged lines");
    QTest::newRow("truncated settings file") << Damage::TruncatedSettings << qint64(1200) << damagedLines;
    QTest::newRow("huge settings file") << Damage::HugeSettings << qint64(1200) << damagedLines;
    QTest::newRow("garbage database, recovered from its backup") << Damage::GarbageDatabase << qint64(1200)
                                                                 << damagedFile + QStringLiteral(".* from the backup");
    QTest::newRow("truncated database, recovered from its backup") << Damage::TruncatedDatabase << qint64(1200)
                                                                   << damagedFile;
    QTest::newRow("huge database") << Damage::HugeDatabase << qint64(1200)
                                   << QStringLiteral("damaged \\(the file is far larger.* A copy was kept");
    QTest::newRow("lock leftovers") << Damage::LockLeftovers << qint64(1200) << QString();
    QTest::newRow("a lock that is a folder") << Damage::LockIsAFolder << qint64(1200) << QString();
    QTest::newRow("read-only folder") << Damage::ReadOnlyFolder << qint64(1200) << cannotSave;
    QTest::newRow("read-only folder on the first start after an update")
        << Damage::ReadOnlyFolderBeforeImport << qint64(1200) << cannotSave;
    QTest::newRow("full disk") << Damage::FullDisk << qint64(1300) << QStringLiteral("could not save your last step");
}

void TestSaveGame::damagedFiles()
{
    QFETCH(Damage, damage);
    QFETCH(qint64, money);
    QFETCH(QString, notice);

    const QString db = store().fileName();
    const QString settings = dataFile(QStringLiteral("settings.ini"));
    auto startFromOldSettings = [&](const QByteArray& text) {
        QFile::remove(db);
        writeFile(settings, text);
    };
    auto startFromDatabaseWithBackup = [&] {
        saveProgress();
        StoreBackups(db, FaultVfs::name).backUpNow();
        store().setInteger(QStringLiteral("money"), 5); // newer than the backup, lost with the damage
    };

    switch (damage) {
    case Damage::UnterminatedQuote:
        startFromOldSettings(oldSettings("company=\"Film Flix"));
        break;
    case Damage::LineWithoutEquals:
        startFromOldSettings(oldSettings("Film Flix"));
        break;
    case Damage::GarbageSettings: {
        QByteArray garbage(4096, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (char& c : garbage)
            c = char(random.bounded(256));
        garbage.replace('=', 'x');
        startFromOldSettings(oldSettings(garbage));
        break;
    }
    case Damage::TruncatedSettings: {
        QByteArray text = oldSettings();
        text.truncate(text.indexOf("purchasedMoney=") + 5); // "purch", the last line cut short
        startFromOldSettings(text);
        break;
    }
    case Damage::HugeSettings:
        startFromOldSettings(oldSettings("company=" + QByteArray(100 * 1024 * 1024, 'x')));
        break;
    case Damage::GarbageDatabase:
        startFromDatabaseWithBackup();
        store().waitForBackups();
        writeFile(db, QByteArray(8192, '\x5a'));
        break;
    case Damage::TruncatedDatabase: {
        startFromDatabaseWithBackup();
        store().reopen(); // a clean close: everything in the main file
        // The first page (the table of tables) survives; the values are cut off.
        writeFile(db, readFile(db).left(4096));
        QFile::remove(db + QStringLiteral("-wal"));
        QFile::remove(db + QStringLiteral("-shm"));
        break;
    }
    case Damage::HugeDatabase: {
        saveProgress();
        store().reopen(); // a clean close first: closing checkpoints, and a checkpoint trims the file
        QFile file(db);
        QVERIFY(file.resize(80LL * 1024 * 1024)); // sparse: cheap to make
        break;
    }
    case Damage::LockLeftovers:
        saveProgress();
        writeFile(settings, oldSettings());
        writeFile(dataFile(QStringLiteral("settings.ini.lock")), "not a process id\n\x01\x02");
        writeFile(dataFile(QStringLiteral("settings.ini.lock.rmlock")), "");
        writeFile(dataFile(QStringLiteral("settings.ini.Ab12Cd")), "[General]\nmoney=1\n");
        writeFile(dataFile(QStringLiteral("savegame.db.new")), "half a database");
        writeFile(dataFile(QStringLiteral("savegame.db.backup.tmp")), "half a backup");
        writeFile(dataFile(QStringLiteral("brimvale.lock")), "12345\n");
        break;
    case Damage::LockIsAFolder:
        saveProgress();
        QVERIFY(QDir().mkpath(dataFile(QStringLiteral("settings.ini.lock/inside"))));
        QVERIFY(QDir().mkpath(dataFile(QStringLiteral("brimvale.lock"))));
        break;
    case Damage::ReadOnlyFolder:
        saveProgress();
        store().reopen();
        m_faults->readOnly = true;
        break;
    case Damage::ReadOnlyFolderBeforeImport:
        startFromOldSettings(oldSettings());
        m_faults->readOnly = true;
        break;
    case Damage::FullDisk:
        saveProgress();
        break;
    }

    store().reopen();
    if (damage == Damage::FullDisk) {
        m_faults->diskFull = true;
        KeyValueStore::Transaction step;
        store().setInteger(QStringLiteral("money"), 1300);
        store().setText(QStringLiteral("office"), QStringLiteral("small"));
        QVERIFY(step.commit());
        QVERIFY(m_faults->refusedWrites > 0);
        QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("small")));
    }

    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(money));
    const QStringList notices = store().takeNotices();
    if (notice.isEmpty()) {
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QRegularExpression(notice)), qPrintable(notices.first()));
        QVERIFY(store().takeNotices().isEmpty()); // told once
    }

    // What each case must leave behind.
    switch (damage) {
    case Damage::GarbageDatabase:
    case Damage::TruncatedDatabase:
    case Damage::HugeDatabase: {
        const QStringList copies = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.damaged-*")});
        QVERIFY2(!copies.isEmpty(), "the damaged file was not kept");
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
        break;
    }
    case Damage::LockLeftovers:
        for (const char* name : {"settings.ini.lock", "settings.ini.lock.rmlock", "settings.ini.Ab12Cd",
                                 "savegame.db.new", "savegame.db.backup.tmp"})
            QVERIFY2(!QFile::exists(dataFile(QString::fromLatin1(name))), name);
        QVERIFY(QFile::exists(settings)); // the player's old file is never a leftover
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        break;
    case Damage::LockIsAFolder: {
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        InstanceLock lock(dataFile(QStringLiteral("brimvale.lock")));
        QCOMPARE(lock.state(), InstanceLock::State::Unavailable);
        QVERIFY(!lock.problem().isEmpty());
        break;
    }
    case Damage::ReadOnlyFolder:
    case Damage::ReadOnlyFolderBeforeImport:
        QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
        // Playing on works, from memory.
        store().setInteger(QStringLiteral("money"), 1);
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1));
        break;
    case Damage::FullDisk:
        // Once the disk takes writes again, the next step saves everything.
        m_faults->diskFull = false;
        store().setInteger(QStringLiteral("subscribers"), 3);
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        QVERIFY(store().takeNotices().join(QString()).contains(QStringLiteral("can save again")));
        store().reopen();
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("small")));
        QCOMPARE(store().integer(QStringLiteral("subscribers")), std::optional<qint64>(3));
        break;
    default:
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
        break;
    }
}

void TestSaveGame::transactions_data()
{
    QTest::addColumn<bool>("memory");
    QTest::newRow("on disk") << false;
    QTest::newRow("in memory") << true;
}

void TestSaveGame::transactions()
{
    QFETCH(bool, memory);
    if (memory)
        store().useMemoryOnly(); // until the next test's reopen
    store().setInteger(QStringLiteral("money"), 10);

    {
        KeyValueStore::Transaction abandoned;
        store().setInteger(QStringLiteral("money"), 0);
        store().setText(QStringLiteral("office"), QStringLiteral("garage"));
        // Reads inside see the step's own writes.
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(0));
    }
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(10));
    QVERIFY(!store().contains(QStringLiteral("office")));

    {
        KeyValueStore::Transaction outer;
        store().setInteger(QStringLiteral("money"), 0);
        {
            KeyValueStore::Transaction inner;
            store().setText(QStringLiteral("office"), QStringLiteral("garage"));
            // an inner step that gives up spoils the whole step
        }
        QVERIFY(!outer.commit());
    }
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(10));
    QVERIFY(!store().contains(QStringLiteral("office")));

    {
        KeyValueStore::Transaction outer;
        store().setInteger(QStringLiteral("money"), 0);
        {
            KeyValueStore::Transaction inner;
            store().setText(QStringLiteral("office"), QStringLiteral("garage"));
            QVERIFY(inner.commit());
        }
        store().remove(QStringLiteral("money"));
        QVERIFY(outer.commit());
    }
    QVERIFY(!store().contains(QStringLiteral("money")));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    if (!memory) {
        store().reopen();
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    }
}

void TestSaveGame::valuesKeepTheirType()
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    store().setInteger(QStringLiteral("money"), most);
    store().setBoolean(QStringLiteral("haveSeenReview"), true);
    store().setText(QStringLiteral("company"), QStringLiteral("42"));
    store().setText(QStringLiteral("launchedFirstTime"), QStringLiteral("perhaps"));
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(most));
    QCOMPARE(store().text(QStringLiteral("money")), std::optional<QString>(QString::number(most)));
    QCOMPARE(store().boolean(QStringLiteral("haveSeenReview")), std::optional<bool>(true));
    QCOMPARE(store().text(QStringLiteral("haveSeenReview")), std::optional<QString>(QStringLiteral("true")));
    QCOMPARE(store().integer(QStringLiteral("haveSeenReview")), std::nullopt);
    // Text that reads as a number still counts as one, and stays text.
    QCOMPARE(store().integer(QStringLiteral("company")), std::optional<qint64>(42));
    QCOMPARE(store().boolean(QStringLiteral("launchedFirstTime")), std::nullopt);
}

void TestSaveGame::backupsRotateAndRecover()
{
    const QString db = store().fileName();
    for (int money = 1; money <= StoreBackups::generations + 1; ++money) {
        store().setInteger(QStringLiteral("money"), money);
        QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    }
    const QStringList backups = StoreBackups::existing(db);
    QCOMPARE(backups.size(), StoreBackups::generations);
    // Newest first, each a whole saved game of its own.
    for (int generation = 0; generation < backups.size(); ++generation) {
        const QJsonObject copy = [&] {
            QTemporaryDir dir;
            QFile::copy(backups.at(generation), dir.filePath(KeyValueStore::databaseFileName()));
            return KeyValueStore::dump(dir.path()).value(QStringLiteral("values")).toObject();
        }();
        QCOMPARE(copy.value(QStringLiteral("money")).toInteger(), StoreBackups::generations + 1 - generation);
    }

    // A backup is made while the player plays, on its own, after a commit.
    QFile::remove(backups.first());
    store().setInteger(QStringLiteral("money"), 77);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(backups.first()), StoreBackups::firstDelayMs + 5000);
    store().waitForBackups();
}

void TestSaveGame::secondCopyOfTheGameIsTurnedAway()
{
    const QString path = InstanceLock::defaultPath();
    writeFile(path, "left by a game that was killed\n");
    auto first = std::make_unique<InstanceLock>(path);
    QCOMPARE(first->state(), InstanceLock::State::Held); // whatever the file held
    InstanceLock second(path);
    QCOMPARE(second.state(), InstanceLock::State::HeldByOther);

    // The game itself, started on a saved game that is in use, says so and
    // leaves without touching it.
    store().setInteger(QStringLiteral("money"), 5);
    QProcess game;
    game.setProcessEnvironment(gameEnvironment());
    game.start(QStringLiteral(BRIMVALE_GAME));
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 1);
    QVERIFY2(game.readAllStandardError().contains("already running"), "no word of the running game");
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(5));
    first.reset();
    InstanceLock third(path);
    QCOMPARE(third.state(), InstanceLock::State::Held);
}

void TestSaveGame::dumpShowsTheSavedGame()
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    store().setInteger(QStringLiteral("money"), most);
    store().setBoolean(QStringLiteral("haveSeenReview"), false);
    store().setText(QStringLiteral("company"), QStringLiteral("Film \"Flix\""));
    const QJsonObject dump = KeyValueStore::dump(m_data->path());
    QCOMPARE(dump.value(QStringLiteral("file")).toString(), store().fileName());
    const QJsonObject values = dump.value(QStringLiteral("values")).toObject();
    QCOMPARE(values.value(QStringLiteral("money")).toInteger(), most); // exact, not a rounded double
    QVERIFY(QJsonDocument(dump).toJson().contains("\"money\": 9223372036854775807"));
    QCOMPARE(values.value(QStringLiteral("haveSeenReview")), QJsonValue(false));
    QCOMPARE(values.value(QStringLiteral("company")), QJsonValue(QStringLiteral("Film \"Flix\"")));

    // The game prints the same for a player, while the saved game is open.
    QProcess game;
    game.setProcessEnvironment(gameEnvironment());
    game.start(QStringLiteral(BRIMVALE_GAME), {QStringLiteral("--dump-save")});
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 0);
    const QJsonObject printed = QJsonDocument::fromJson(game.readAllStandardOutput()).object();
    QCOMPARE(printed.value(QStringLiteral("values")).toObject(), values);

    // Before the first start after an update, it shows the old file.
    QTemporaryDir old;
    writeFile(QDir(old.path()).filePath(QStringLiteral("settings.ini")), oldSettings("broken\"line"));
    const QJsonObject oldDump = KeyValueStore::dump(old.path());
    QCOMPARE(oldDump.value(QStringLiteral("values")).toObject().value(QStringLiteral("money")).toInteger(), 1200);
    QCOMPARE(oldDump.value(QStringLiteral("skipped")).toArray().size(), 1);
}

void TestSaveGame::noticesReachAHandlerOnce()
{
    QFile::remove(store().fileName());
    writeFile(dataFile(QStringLiteral("settings.ini")), oldSettings("no equals here"));
    store().reopen();
    QStringList shown;
    store().setNoticeHandler([&shown](const QString& text) { shown << text; });
    QCOMPARE(shown.size(), 1); // the one waiting from the start
    m_faults->diskFull = true;
    store().setInteger(QStringLiteral("money"), 1);
    QCOMPARE(shown.size(), 2); // and a later one as it happens
    QVERIFY(store().takeNotices().isEmpty());
    store().setNoticeHandler({});
}

QTEST_GUILESS_MAIN(TestSaveGame)
#include "tst_savegame.moc"
