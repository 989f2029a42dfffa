#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

/// The saved game's place in its folder: the database's name and the names
/// of its journal files (WAL, rollback journal), and which of the files at
/// those names are the game's own.
///
/// The game's own are the files it opened (noted as SQLite makes them) and
/// those it has kept aside under other names: only these may be replaced.
/// Anything else found there (another saved game a sync tool or the player
/// moved over the running one, a link, a folder) is another program's:
/// `putInPlace()` keeps it aside, exactly as found, as the game puts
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
    /// The game's own files that left their names are forgotten: once
    /// nothing holds them, the system may give their numbers to other files.
    void forgetGone();

    enum class Change {
        None,
        Removed,  // a file of the game's own is gone, and nothing is in its place
        Replaced, // something else is at the name of one of the game's own files
    };
    /// Whether the game's own files are still at their names.
    Change change() const;

    /// What `putInPlace()` kept aside.
    struct Kept {
        /// Where each file found was kept, the database's first.
        QStringList files;
        /// Every file now kept under the name they were kept under: those
        /// and the other half of a pair kept before (a journal that came
        /// after its database, or the other way round).
        QStringList together;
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
        /// The system's error of a move that failed (0: none failed).
        int error = 0;
        bool ok() const { return inTheWay.isEmpty() && error == 0; }
    };
    /// Puts the finished new file `fresh` at the database's name. Nothing
    /// at the names that is not the game's own is written over or deleted,
    /// whenever it arrives: each journal name is cleared by moving what is
    /// there, in one step, to a name of its own (`<database>.found-<time>`
    /// and the suffix), and the new file takes the database's name in one
    /// step too, exchanged with what is there, which lands beside the
    /// journals. What was the game's own is then removed; what was not
    /// stays there, kept exactly as found, a database and its journal
    /// under one name however far apart they arrive. A file the same as
    /// one kept before is not kept again. Where the disk cannot exchange
    /// two names in one step, what is found is kept by a hard link and the
    /// new file renamed over it.
    Kept putInPlace(const QString& fresh);
    /// Tests: called before each file move `putInPlace()` makes, and once
    /// it is done, so that other programs' files can arrive at every moment.
    static void setMoveHook(std::function<void()> hook);
    /// The file `putInPlace()` put at the database's name last.
    std::optional<FileId> placed() const { return m_placed; }
    /// The file put in place is the game's own from now on, and nothing
    /// else is (whatever is at the names now).
    void ownPlaced()
    {
        forget();
        m_own[0] = m_placed;
    }
    /// The identity of what a name leads to now.
    static std::optional<FileId> identity(const QString& path);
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
    /// Whether the file at `path` is the game's own file of suffix `index`
    /// (a link to it counts), or one it has kept aside.
    bool isOwn(size_t index, const QString& path) const;
    /// What another program put at the names, kept under `stem`, in plain
    /// words.
    static QString describe(const QString& stem);
    /// An earlier `.found-` stem that holds what `stem` holds, or none.
    QString sameAsKeptBefore(const QString& stem) const;
    /// The name the next files found are kept under: the one files were
    /// last kept under, when it lacks every one of `indices`' suffixes (the
    /// other half of a pair), else a new one.
    QString stemFor(const QList<size_t>& indices);
    /// What was moved from a name of suffix `index` to `moved`: removed when
    /// it is the game's own (or an empty journal), else left there, kept.
    bool settle(const QString& moved, size_t index, Kept& kept);
    /// The way of disks that cannot exchange two names in one step.
    Kept putByLinks(const QString& fresh);
    /// Moves what is at the journal names aside, beside the new file's
    /// `waiting` name when it has one; false when a move failed.
    bool clearJournalNames(const QString& waiting, Kept& kept);
    /// The new file, waiting at `waiting`, takes the database's name; false
    /// with `failure` when it could not (EEXIST: something came first).
    bool takeThePlace(const QString& fresh, QString& waiting, Kept& kept, int* failure);
    /// Sorts what was kept, drops what was kept before, says what it is.
    void describeKept(Kept& kept) const;

    QString m_path;
    std::array<std::optional<FileId>, ownNames> m_own;
    QList<FileId> m_kept;
    std::optional<FileId> m_placed;
    /// The name files found were last kept under.
    QString m_lastStem;
};
