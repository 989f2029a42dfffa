#include "SavePlace.h"

#include "FileOps.h"
#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::function<void()> g_moveHook;

// Lets a test's other program move its files in now.
void beforeMove()
{
    if (g_moveHook)
        g_moveHook();
}

// Whether anything at all is at `path`, a link that leads nowhere included.
std::optional<struct stat> entry(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// A file's identity, as lstat or stat gave it.
SavePlace::FileId idOf(const struct stat& info)
{
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

// The start of the last copy of a database's first page in its WAL, if
// the WAL holds one (frames of a 24-byte header and a page each, after the
// WAL's own 32-byte header).
QByteArray firstPageInWal(const QString& wal)
{
    QFile file(wal);
    if (!file.open(QIODevice::ReadOnly) || !SaveFile::walHeaderReadable(wal))
        return {};
    const QByteArray header = file.read(32);
    if (header.size() < 32)
        return {};
    const qint64 pageSize = qFromBigEndian<quint32>(header.constData() + 8);
    QByteArray found;
    for (qint64 frame = 32; frame + 24 + pageSize <= file.size(); frame += 24 + pageSize) {
        if (!file.seek(frame))
            break;
        const QByteArray frameHeader = file.read(24);
        if (frameHeader.size() == 24 && qFromBigEndian<quint32>(frameHeader.constData()) == 1)
            found = file.read(72);
    }
    return found;
}

} // namespace

void SavePlace::setMoveHook(std::function<void()> hook)
{
    g_moveHook = std::move(hook);
}

SavePlace::SavePlace(QString databasePath) : m_path(std::move(databasePath)) {}

std::optional<SavePlace::FileId> SavePlace::identity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return idOf(info);
}

void SavePlace::noteOwn()
{
    for (size_t i = 0; i < m_own.size(); ++i)
        if (!m_own[i])
            m_own[i] = identity(m_path + QLatin1String(suffixes[i]));
}

void SavePlace::forget()
{
    m_own = {};
    m_kept.clear();
}

void SavePlace::forgetJournal()
{
    m_own[1].reset();
}

void SavePlace::forgetGone()
{
    for (size_t i = 0; i < m_own.size(); ++i)
        if (m_own[i] && identity(m_path + QLatin1String(suffixes[i])) != m_own[i])
            m_own[i].reset();
}

SavePlace::Change SavePlace::change() const
{
    Change change = Change::None;
    for (size_t i = 0; i < m_own.size(); ++i) {
        const QString name = m_path + QLatin1String(suffixes[i]);
        if (!m_own[i] || identity(name) == m_own[i])
            continue;
        if (entry(name))
            return Change::Replaced;
        change = Change::Removed;
    }
    return change;
}

bool SavePlace::isOwn(size_t index, const QString& path) const
{
    // SQLite opened what a link leads to: a link to the game's own file is
    // the game's. A file kept aside is known by itself (a link kept as a
    // link leads where it led).
    if (index < m_own.size() && m_own[index] && identity(path) == m_own[index])
        return true;
    const std::optional<struct stat> itself = entry(path);
    return itself && m_kept.contains(idOf(*itself));
}

void SavePlace::noteKept()
{
    for (const char* suffix : suffixes)
        if (const std::optional<struct stat> found = entry(m_path + QLatin1String(suffix)))
            m_kept.append(idOf(*found));
}

QStringList SavePlace::removedNames() const
{
    QStringList removed;
    for (size_t i = 0; i < m_own.size(); ++i) {
        const QString name = m_path + QLatin1String(suffixes[i]);
        if (m_own[i] && !entry(name))
            removed << QFileInfo(name).fileName();
    }
    return removed;
}

QString SavePlace::stemFor(const QList<size_t>& indices)
{
    // The other half of a pair kept a moment ago (a database and its WAL
    // that arrived one after the other) goes beside it.
    const auto lacksAll = [&indices](const QString& stem) {
        for (const size_t index : indices)
            if (entry(stem + QLatin1String(suffixes[index])))
                return false;
        return true;
    };
    if (!m_lastStem.isEmpty() && lacksAll(m_lastStem))
        return m_lastStem;
    QStringList names;
    for (const char* suffix : suffixes)
        names << QLatin1String(suffix);
    return SaveFile::freeName(m_path + QStringLiteral(".found-") + SaveFile::timeStamp(), names);
}

bool SavePlace::settle(const QString& moved, size_t index, Kept& kept)
{
    const std::optional<struct stat> found = entry(moved);
    if (!found)
        return true;
    // An empty journal holds nothing of anyone's (SQLite leaves one as a
    // connection closes): it goes as the game's own does.
    const bool empty = index > 0 && S_ISREG(found->st_mode) && found->st_size == 0;
    if (isOwn(index, moved) || empty) {
        if (!FileOps::remove(moved) && errno != ENOENT) {
            kept.error = errno;
            return false;
        }
        return true;
    }
    kept.files.append(moved);
    m_kept.append(idOf(*found));
    m_lastStem = moved.left(moved.size() - qsizetype(std::strlen(suffixes[index])));
    return true;
}

bool SavePlace::clearJournalNames(const QString& waiting, Kept& kept)
{
    for (size_t i = 1; i < suffixes.size(); ++i) {
        const QString name = m_path + QLatin1String(suffixes[i]);
        if (!entry(name))
            continue;
        // Beside the new file's waiting name, where what is at the
        // database's name lands when the two are exchanged.
        const QString stem =
            !waiting.isEmpty() && !entry(waiting + QLatin1String(suffixes[i])) ? waiting : stemFor({i});
        const QString moved = stem + QLatin1String(suffixes[i]);
        beforeMove();
        if (!FileOps::renameNoReplace(name, moved)) {
            if (errno == ENOENT)
                continue;
            kept.error = errno;
            return false;
        }
        if (!settle(moved, i, kept))
            return false;
    }
    return true;
}

bool SavePlace::takeThePlace(const QString& fresh, QString& waiting, Kept& kept, int* failure)
{
    // The new file waits at the name kept files get (already there from the
    // round before, when something took the place first), then takes the
    // place in one step, exchanged with what is there, which lands at that
    // name.
    const QString stem = waiting == fresh ? stemFor({0}) : waiting;
    if (stem != waiting) {
        beforeMove();
        if (!FileOps::rename(waiting, stem)) {
            kept.error = errno;
            return false;
        }
        waiting = stem;
    }
    beforeMove();
    if (FileOps::exchange(waiting, m_path))
        return settle(waiting, 0, kept);
    if (errno == ENOENT) {
        // Nothing at the place: taken, unless something arrives first.
        beforeMove();
        if (FileOps::renameNoReplace(waiting, m_path))
            return true;
    }
    *failure = errno;
    return false;
}

SavePlace::Kept SavePlace::putInPlace(const QString& fresh)
{
    Kept kept;
    const std::optional<struct stat> made = entry(fresh);
    if (!made) {
        kept.error = ENOENT;
        return kept;
    }
    for (size_t i = 0; i < suffixes.size(); ++i) {
        const std::optional<struct stat> found = entry(m_path + QLatin1String(suffixes[i]));
        if (found && S_ISDIR(found->st_mode)) {
            kept.inTheWay = m_path + QLatin1String(suffixes[i]);
            return kept;
        }
    }
    QString waiting = fresh;
    bool done = false;
    int failure = 0;
    // What arrives while the names are cleared is caught by the next round.
    for (int round = 0; round < 16 && !done; ++round) {
        if (!clearJournalNames(waiting == fresh ? QString() : waiting, kept))
            return kept;
        // SQLite's scratch file belongs to whichever journal it served.
        FileOps::remove(m_path + QStringLiteral("-shm"));
        failure = 0;
        done = takeThePlace(fresh, waiting, kept, &failure);
        if (kept.error != 0)
            return kept;
        if (!done && failure != EEXIST)
            break;
    }
    if (!done) {
        if (waiting != fresh)
            FileOps::rename(waiting, fresh);
        if (failure != EINVAL && failure != ENOSYS && failure != EEXIST) {
            kept.error = failure != 0 ? failure : EIO;
            return kept;
        }
        // A disk that cannot exchange two names in one step.
        Kept linked = putByLinks(fresh);
        linked.files = kept.files + linked.files;
        kept = linked;
        if (!kept.ok())
            return kept;
    }
    m_placed = idOf(*made);
    beforeMove();
    // The new name lasts through a power cut; when it may not, the game's
    // file stands there all the same, its own (replaced at the next try, not
    // kept as another's), and is put in place again.
    if (!FileOps::syncFolder(QFileInfo(m_path).absolutePath())) {
        kept.error = errno;
        m_own[0] = m_placed;
    }
    describeKept(kept);
    return kept;
}

void SavePlace::describeKept(Kept& kept) const
{
    if (kept.files.isEmpty())
        return;
    // Kept files sort with their database first.
    std::sort(kept.files.begin(), kept.files.end());
    const QString keptStem = kept.files.first().endsWith(QLatin1String("-wal")) ||
                                     kept.files.first().endsWith(QLatin1String("-journal"))
                                 ? kept.files.first().section(QLatin1Char('-'), 0, -2)
                                 : kept.files.first();
    const auto atStem = [](const QString& stem) {
        QStringList files;
        for (const char* suffix : suffixes)
            if (entry(stem + QLatin1String(suffix)))
                files << stem + QLatin1String(suffix);
        return files;
    };
    if (const QString before = sameAsKeptBefore(keptStem); !before.isEmpty()) {
        // Delivered again as it was: the copies just made go.
        for (const QString& file : std::as_const(kept.files))
            FileOps::remove(file);
        kept.files = atStem(before);
        kept.together = kept.files;
        kept.keptBefore = true;
        return;
    }
    kept.found = describe(keptStem);
    // A database and its journal kept a moment apart share the name: each
    // half is told with the other.
    kept.together = atStem(keptStem);
}

SavePlace::Kept SavePlace::putByLinks(const QString& fresh)
{
    Kept kept;
    QList<size_t> others;
    for (size_t i = 0; i < suffixes.size(); ++i) {
        const QString name = m_path + QLatin1String(suffixes[i]);
        const std::optional<struct stat> found = entry(name);
        if (!found || isOwn(i, name) || (i > 0 && S_ISREG(found->st_mode) && found->st_size == 0))
            continue;
        others.append(i);
    }
    if (!others.isEmpty()) {
        const QString stem = stemFor(others);
        for (const size_t index : std::as_const(others)) {
            const QString name = m_path + QLatin1String(suffixes[index]);
            const QString to = stem + QLatin1String(suffixes[index]);
            if (!SaveFile::keepAside(name, to, SaveFile::Keeping::AsFound)) {
                kept.error = errno != 0 ? errno : EIO;
                return kept;
            }
            kept.files.append(to);
            if (const std::optional<struct stat> original = entry(name))
                m_kept.append(idOf(*original));
        }
    }
    SaveFile::removeSidecars(m_path);
    if (!SaveFile::replaceFile(fresh, m_path))
        kept.error = errno != 0 ? errno : EIO;
    return kept;
}

QString SavePlace::describe(const QString& stem)
{
    const QFileInfo found(stem);
    if (!found.exists() && !found.isSymLink())
        return QStringLiteral("The journal of another saved game");
    if (found.isSymLink()) {
        const QString target = QDir::toNativeSeparators(found.symLinkTarget());
        if (!found.exists())
            return QStringLiteral("A link to nothing (%1)").arg(target);
        if (!found.isFile())
            return QStringLiteral("A link to %1").arg(target);
    }
    QFile file(stem);
    QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(72) : QByteArray();
    if (!header.startsWith(QByteArrayLiteral("SQLite format 3")))
        return QStringLiteral("A file that is not a saved game");
    // The newest first page may still be in the WAL.
    if (const QByteArray fromWal = firstPageInWal(stem + QStringLiteral("-wal")); !fromWal.isEmpty())
        header = fromWal;
    if (header.size() < 72 || qFromBigEndian<quint32>(header.constData() + 68) != SaveFile::applicationId)
        return QStringLiteral("Another program's database");
    return QStringLiteral("Another saved game");
}

QString SavePlace::sameAsKeptBefore(const QString& stem) const
{
    const QFileInfo database(m_path);
    const QString prefix = database.fileName() + QStringLiteral(".found-");
    const QDir folder = database.dir();
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::System)) {
        // Stems only: a kept WAL is looked at with its database.
        const QString earlier = folder.filePath(name);
        if (earlier == stem || name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")) ||
            name.endsWith(QLatin1String("-journal")))
            continue;
        bool same = true;
        for (size_t i = 0; i < suffixes.size() && same; ++i) {
            const QString now = stem + QLatin1String(suffixes[i]);
            const QString then = earlier + QLatin1String(suffixes[i]);
            same = entry(now) ? SaveFile::sameContent(now, then) : !entry(then);
        }
        if (same)
            return earlier;
    }
    return {};
}
