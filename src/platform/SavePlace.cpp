#include "SavePlace.h"

#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <sys/stat.h>

namespace {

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

bool SavePlace::isOwn(size_t index, const QString& name) const
{
    // SQLite opened what a link leads to: a link to the game's own file is
    // the game's. A file kept aside is known by itself (a link kept as a
    // link leads where it led).
    if (index < m_own.size() && m_own[index] && identity(name) == m_own[index])
        return true;
    const std::optional<struct stat> itself = entry(name);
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

SavePlace::Kept SavePlace::keepOthers()
{
    Kept kept;
    QList<size_t> others;
    for (size_t i = 0; i < suffixes.size(); ++i) {
        const QString name = m_path + QLatin1String(suffixes[i]);
        const std::optional<struct stat> found = entry(name);
        if (!found || isOwn(i, name))
            continue;
        // An empty journal holds nothing of anyone's (SQLite leaves one as
        // a connection closes): it goes as the game's own would.
        if (i > 0 && S_ISREG(found->st_mode) && found->st_size == 0)
            continue;
        if (S_ISDIR(found->st_mode)) {
            kept.inTheWay = name;
            return kept;
        }
        others.append(i);
    }
    if (others.isEmpty())
        return kept;
    kept.found = describe(others.first() == 0);
    const auto noteReplaceable = [this](const QString& name) {
        if (const std::optional<struct stat> original = entry(name))
            m_kept.append(idOf(*original));
    };
    // What a sync tool delivers again and again is kept once.
    const QString keptBefore = sameAsKeptBefore(others);
    if (!keptBefore.isEmpty()) {
        kept.keptBefore = true;
        for (const size_t index : std::as_const(others)) {
            kept.files.append(keptBefore + QLatin1String(suffixes[index]));
            noteReplaceable(m_path + QLatin1String(suffixes[index]));
        }
        return kept;
    }
    // One name for them all, free with every suffix: SQLite finds a kept
    // database's journal files beside it.
    QStringList names;
    for (const char* suffix : suffixes)
        names << QLatin1String(suffix);
    const QString stem = SaveFile::freeName(m_path + QStringLiteral(".found-") + SaveFile::timeStamp(), names);
    for (const size_t index : std::as_const(others)) {
        const QString name = m_path + QLatin1String(suffixes[index]);
        const QString to = stem + QLatin1String(suffixes[index]);
        if (!SaveFile::keepAside(name, to, SaveFile::Keeping::AsFound)) {
            kept.error = errno != 0 ? errno : EIO;
            return kept;
        }
        kept.files.append(to);
        // Kept: what is at the name may be replaced now, a copy made or not.
        noteReplaceable(name);
    }
    return kept;
}

QString SavePlace::describe(bool database) const
{
    if (!database)
        return QStringLiteral("The journal of another saved game");
    const QFileInfo found(m_path);
    if (found.isSymLink()) {
        const QString target = QDir::toNativeSeparators(found.symLinkTarget());
        if (!found.exists())
            return QStringLiteral("A link to nothing (%1)").arg(target);
        if (!found.isFile())
            return QStringLiteral("A link to %1").arg(target);
    }
    QFile file(m_path);
    QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(72) : QByteArray();
    if (!header.startsWith(QByteArrayLiteral("SQLite format 3")))
        return QStringLiteral("A file that is not a saved game");
    // The newest first page may still be in the WAL.
    if (const QByteArray fromWal = firstPageInWal(m_path + QStringLiteral("-wal")); !fromWal.isEmpty())
        header = fromWal;
    if (header.size() < 72 || qFromBigEndian<quint32>(header.constData() + 68) != SaveFile::applicationId)
        return QStringLiteral("Another program's database");
    return QStringLiteral("Another saved game");
}

QString SavePlace::sameAsKeptBefore(const QList<size_t>& others) const
{
    const QFileInfo database(m_path);
    const QString prefix = database.fileName() + QStringLiteral(".found-");
    const QDir folder = database.dir();
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::System)) {
        // Stems only: a kept WAL is looked at with its database.
        if (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")) ||
            name.endsWith(QLatin1String("-journal")))
            continue;
        const QString stem = folder.filePath(name);
        bool same = true;
        for (size_t i = 0; i < suffixes.size() && same; ++i) {
            const QString found = m_path + QLatin1String(suffixes[i]);
            const QString earlier = stem + QLatin1String(suffixes[i]);
            same = others.contains(i) ? SaveFile::sameContent(found, earlier) : !entry(earlier);
        }
        if (same)
            return stem;
    }
    return {};
}
