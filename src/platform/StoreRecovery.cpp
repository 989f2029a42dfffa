/*
 * Brings back values of the saved game from its backups and writes no file. newestWholeBackup
 * walks the backups newest first and takes the first whose every row reads. mendUnreadable first
 * finds the known keys whose values fail their kind, then fills each from the newest backup that
 * holds a readable value for it. Backups are read only when a key needs one, and are kept in a
 * list, so each file is opened at most once for all keys. Keys that no backup holds are removed
 * and told to the player.
 */
#include "StoreRecovery.h"

#include "Log.h"
#include "SaveNotices.h"
#include "StoreBackups.h"

namespace StoreRecovery {

std::optional<FromBackup> newestWholeBackup(const QString& databasePath, const char* vfs)
{
    for (const QString& backup : StoreBackups::existing(databasePath)) {
        bool complete = false;
        std::optional<SaveFile::Values> values = StoreBackups::read(backup, vfs, &complete);
        // A backup that passes its check but leaves rows unread is passed over for an older one.
        if (values && complete)
            return FromBackup{backup, SaveNotices::backupSource(backup), std::move(*values)};
    }
    return std::nullopt;
}

QStringList unreadable(const SaveFile::Values& values, const QStringList& odd,
                       const QHash<QString, SaveFile::Kind>& kinds)
{
    QStringList keys;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        const auto value = values.constFind(it.key());
        // A key that is present counts when its value fails its kind; an absent key counts only
        // when listed in odd. Example: kinds {a, b}, a readable, b absent, odd ["b"] gives ["b"].
        if (value != values.cend() ? !SaveFile::readsAs(*value, it.value()) : odd.contains(it.key()))
            keys << it.key();
    }
    // Sorted, so the player's sentences come in a fixed order whatever the hash order.
    keys.sort();
    return keys;
}

QStringList mendUnreadable(SaveFile::Values& values, const QHash<QString, SaveFile::Kind>& kinds,
                           const QString& databasePath, const char* vfs, const QStringList& lost)
{
    QStringList told;
    const QStringList keys = unreadable(values, lost, kinds);
    if (keys.isEmpty())
        return told;
    // Each backup is read once, newest first, and only as far as needed.
    QList<QPair<QString, SaveFile::Values>> backups;
    const QStringList files = StoreBackups::existing(databasePath);
    qsizetype read = 0;
    for (const QString& key : keys) {
        const SaveFile::Kind kind = kinds.value(key);
        std::optional<QString> source;
        // When i reaches the end of the list, the next file is read and appended; a later key
        // therefore searches the backups already read before reading more.
        for (qsizetype i = 0; !source; ++i) {
            if (i == backups.size()) {
                if (read == files.size())
                    break;
                const QString file = files.at(read++);
                bool complete = false;
                // A backup that fails to open or its check is kept as an empty map, so it is never
                // read again and is never a source.
                backups.append({file, StoreBackups::read(file, vfs, &complete).value_or(SaveFile::Values())});
            }
            const auto kept = backups.at(i).second.constFind(key);
            if (kept != backups.at(i).second.cend() && SaveFile::readsAs(*kept, kind)) {
                values.insert(key, *kept);
                source = SaveNotices::backupSource(backups.at(i).first);
            }
        }
        if (source) {
            told << SaveNotices::valueFromBackup(key, *source);
            qCWarning(lcStore).noquote() << "the value of" << key << "could not be read; taken from" << *source;
        } else {
            // With no readable value anywhere, the key is dropped rather than kept unreadable.
            values.remove(key);
            told << SaveNotices::valueStartsAfresh(key);
            qCWarning(lcStore).noquote() << "the value of" << key << "could not be read, and no backup holds it";
        }
    }
    return told;
}

} // namespace StoreRecovery
