#pragma once

#include "SaveFile.h"
#include "SavePlace.h"
#include "SqliteDatabase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

/// Keeps the last good states of the saved game as a few rotating copies
/// beside it (`savegame.db.backup-1` newest ... `-3` oldest).
///
/// After a commit a backup is scheduled, spaced at least `spacingSeconds`
/// from the last one, and written on a worker thread through its own
/// connection, so a frame never waits for it. A copy that fails SQLite's
/// full check never replaces a good one, and one damaged later is passed
/// over when the saved game is restored from its backups.
class StoreBackups {
public:
    static constexpr int generations = 3;
    static constexpr int firstDelayMs = 2000;
    static constexpr int spacingSeconds = 60;

    /// The backups that are the game's own, by identity: those it wrote,
    /// and those beside the saved game it opened at launch. Shared by the
    /// store's backups and their worker thread.
    struct Own {
        std::mutex mutex;
        QList<SavePlace::FileId> files;
        /// Notes the backups that exist now as the game's own.
        void noteExisting(const QString& databasePath);
    };

    /// Without `own`, every backup beside the saved game counts as the
    /// game's; with it, one that is not (another game's, in a folder put in
    /// place of the game's own) is kept aside before the rotation takes its
    /// name.
    StoreBackups(QString databasePath, const char* vfs, std::shared_ptr<Own> own = {});
    /// Waits for a backup being written.
    ~StoreBackups();

    /// A commit was stored: a backup follows in a while (it needs an event
    /// loop; without one, nothing is scheduled).
    void noteCommit();
    /// Writes a backup now, on the calling thread. True when one was kept.
    bool backUpNow();
    /// Waits for a backup being written on the worker.
    void wait();

    /// The backup files of a database that exist, newest first.
    static QStringList existing(const QString& databasePath);
    /// The values a backup holds, when it passes SQLite's full check; none
    /// otherwise. `complete` says whether every row could be read.
    static std::optional<SaveFile::Values> read(const QString& backupPath, const char* vfs, bool* complete);
    static QString generationPath(const QString& databasePath, int generation);

private:
    void start();
    static bool backUp(const QString& databasePath, const char* vfs, const std::shared_ptr<Own>& own);
    /// A new generation for a backup just copied, as its own file state.
    static bool giveGenerationOfItsOwn(const QString& copy, const char* vfs, SqliteDatabase::Error* error);

    QString m_path;
    const char* m_vfs;
    std::unique_ptr<QObject> m_context; // owns the pending timer
    bool m_scheduled = false;
    QDateTime m_last;
    std::future<bool> m_running;
    std::shared_ptr<Own> m_own;
};
