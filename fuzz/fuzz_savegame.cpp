// Feeds arbitrary bytes to the saved game's open as savegame.db. The first
// byte says how: even, the rest is the database; odd, the next two bytes
// (little-endian) are the database's length, and what follows it is a WAL
// beside it. The store opens it
// as the game does at launch (checks it, recovers it, or plays from memory),
// the game then reads and saves a step, and opens it again: a step saved to
// the disk must read back. `--dump-save`'s reading of the same bytes runs too.

#include "FuzzSupport.h"

#include "platform/KeyValueStore.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

QString g_folder;

void clearFolder()
{
    QDir folder(g_folder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietConsole();
    g_folder = FuzzSupport::scratchFolder();
    qputenv("BRIMVALE_DATA_DIR", QFile::encodeName(g_folder));
    KeyValueStore::shared().useMemoryOnly();
    // As the game tells it: these are read as their kinds, and a value that
    // is not is mended.
    using Kind = KeyValueStore::Kind;
    KeyValueStore::shared().setKinds({{QStringLiteral("money"), Kind::Integer},
                                      {QStringLiteral("currentLevel"), Kind::Text},
                                      {QStringLiteral("haveSeenReview"), Kind::Boolean}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    KeyValueStore& store = KeyValueStore::shared();
    store.useMemoryOnly(); // lets go of the last input's files
    clearFolder();
    if (size == 0)
        return 0;
    QByteArray database = FuzzSupport::bytes(data + 1, size - 1);
    QByteArray wal;
    if ((data[0] & 1) && size >= 3) {
        const qsizetype length = qMin<qsizetype>(data[1] | (data[2] << 8), qsizetype(size) - 3);
        database = FuzzSupport::bytes(data + 3, std::size_t(length));
        wal = FuzzSupport::bytes(data + 3 + length, size - 3 - std::size_t(length));
    }
    const QString path = QDir(g_folder).filePath(KeyValueStore::databaseFileName());
    FuzzSupport::writeFile(path, database);
    if (!wal.isEmpty())
        FuzzSupport::writeFile(path + QStringLiteral("-wal"), wal);

    static_cast<void>(KeyValueStore::dump(g_folder));

    store.reopen();
    static_cast<void>(store.snapshot());
    const qint64 money = store.integer(QStringLiteral("money")).value_or(0);
    static_cast<void>(store.text(QStringLiteral("currentLevel")));
    static_cast<void>(store.boolean(QStringLiteral("haveSeenReview")));
    {
        KeyValueStore::Transaction step;
        store.setInteger(QStringLiteral("money"), money / 2 + 1);
        store.setText(QStringLiteral("currentLevel"), QStringLiteral("Garage"));
        step.commit();
    }
    const bool onDisk = store.mode() == KeyValueStore::Mode::Database;
    store.reopen();
    if (onDisk) {
        FuzzSupport::require(store.mode() == KeyValueStore::Mode::Database, "a saved game that took a step cannot be opened again");
        FuzzSupport::require(store.integer(QStringLiteral("money")) == money / 2 + 1 &&
                                 store.text(QStringLiteral("currentLevel")) == QStringLiteral("Garage"),
                             "a saved step did not read back");
    }
    store.takeNotices();
    return 0;
}
