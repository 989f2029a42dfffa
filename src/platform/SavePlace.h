#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

/// The saved game's place in its folder: the database's name and the names
/// of its journal files (WAL, rollback journal), and which of the files at
/// those names are the game's own.
///
/// The game's own are the files it opened (noted as SQLite makes them) and
/// those it has kept aside under other names: only these may be replaced.
/// Anything else found there (another saved game a sync tool or the player
/// moved over the running one, a link, a folder) is another program's:
/// `keepOthers()` keeps it aside, exactly as found, before the game puts
/// its own file there.
///
/// Files are told apart by device and inode, so a file renamed over the
/// game's own is another file, whatever it holds. (A program that writes
/// into the game's own file in place changes that file, not the place:
/// nothing here can tell.)
class SavePlace {
public:
    /// A file's identity on its disk.
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const FileId&, const FileId&) = default;
    };

    explicit SavePlace(QString databasePath = {});

    /// The files at the names now become the game's own, at names where it
    /// had none yet (SQLite makes its journal files as it needs them).
    void noteOwn();
    /// None of the files is the game's own any more (a new file was opened).
    void forget();
    /// The game closed its connection: SQLite may remove its WAL as it does.
    void forgetJournal();

    enum class Change {
        None,
        Removed,  // a file of the game's own is gone, and nothing is in its place
        Replaced, // something else is at the name of one of the game's own files
    };
    /// Whether the game's own files are still at their names.
    Change change() const;

    /// What `keepOthers()` did.
    struct Kept {
        /// Where each file found was kept, the database's first.
        QStringList files;
        /// What was found, in plain words for the player ("Another saved
        /// game", "A link to nothing (/path)").
        QString found;
        /// True when what was found is the same as what was kept before
        /// (a sync tool delivering one copy again and again): `files` are
        /// those earlier copies, and nothing new was kept.
        bool keptBefore = false;
        /// A name that holds what cannot be kept aside (a folder): nothing
        /// may be written there. Empty when every name is clear.
        QString inTheWay;
        /// The system's error of a keep that failed (0: none failed).
        int error = 0;
        bool ok() const { return inTheWay.isEmpty() && error == 0; }
    };
    /// Keeps every file at the names that is not the game's own under a new
    /// name, `<database>.found-<time>` and the name's suffix, as it is: a
    /// hard link (a link stays a link), or a copy where links cannot be
    /// made. The files kept count as the game's own from then on, so they
    /// are kept once; files the same as ones kept before are not kept again.
    Kept keepOthers();
    /// The files now at the names have been kept aside by the caller (a
    /// damaged saved game and its journal): they may be replaced, and are
    /// kept once.
    void noteKept();
    /// The names of the game's own files that are gone from their place,
    /// with nothing else there (after `change()` said Removed).
    QStringList removedNames() const;

private:
    /// The database, its WAL and a rollback journal, which the game never
    /// makes (its files are in WAL mode from their first write): one found
    /// there is never its own. SQLite's shared-memory file is not watched:
    /// SQLite makes and removes it as connections come and go, and builds
    /// it again from the WAL when it does not match.
    static constexpr std::array<const char*, 3> suffixes{"", "-wal", "-journal"};
    static constexpr size_t ownNames = 2;
    /// What a name leads to (a link followed); none when nothing does.
    static std::optional<FileId> identity(const QString& path);
    /// Whether what is at the name of suffix `index` may be replaced.
    bool isOwn(size_t index, const QString& name) const;
    /// What another program put at the names, in plain words; `database`
    /// when the database's own name holds some of it.
    QString describe(bool database) const;
    /// An earlier `.found-` stem holding exactly the files found at the
    /// names of `others` (and nothing at the other names), or none.
    QString sameAsKeptBefore(const QList<size_t>& others) const;

    QString m_path;
    std::array<std::optional<FileId>, ownNames> m_own;
    QList<FileId> m_kept;
};
