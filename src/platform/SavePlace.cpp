#include "SavePlace.h"

#include "SaveFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether anything at all is at `path`, a link that leads nowhere included.
std::optional<struct stat> entry(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// Puts what `from` names under the name `to` too, as it is: a hard link to
// it (linkat does not follow a link, so a link is kept as a link), or where
// the disk holds no hard links, a copy of a file's bytes or of a link's
// target. False, with errno set, when it cannot be kept.
bool keepAs(const QString& from, const QString& to, mode_t type)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), 0) == 0)
        return true;
    if (S_ISLNK(type)) {
        QByteArray leadsTo(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(source.constData(), leadsTo.data(), size_t(leadsTo.size()));
        if (length < 0 || length >= leadsTo.size())
            return false;
        leadsTo.truncate(length);
        return ::symlink(leadsTo.constData(), target.constData()) == 0;
    }
    if (S_ISREG(type)) {
        errno = 0;
        if (QFile::copy(from, to))
            return true;
        QFile::remove(to);
        if (errno == 0)
            errno = EIO;
        return false;
    }
    return false; // a fifo, a socket or a device: only a link keeps it
}

} // namespace

SavePlace::SavePlace(QString databasePath) : m_path(std::move(databasePath)) {}

std::optional<SavePlace::FileId> SavePlace::identity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId{quint64(info.st_dev), quint64(info.st_ino)};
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
    return itself && m_kept.contains(FileId{quint64(itself->st_dev), quint64(itself->st_ino)});
}

void SavePlace::noteKept()
{
    if (const std::optional<struct stat> found = entry(m_path))
        m_kept.append(FileId{quint64(found->st_dev), quint64(found->st_ino)});
}

bool SavePlace::isKept() const
{
    const std::optional<struct stat> found = entry(m_path);
    return found && m_kept.contains(FileId{quint64(found->st_dev), quint64(found->st_ino)});
}

SavePlace::Kept SavePlace::keepOthers()
{
    Kept kept;
    QList<QPair<size_t, mode_t>> others;
    for (size_t i = 0; i < suffixes.size(); ++i) {
        const QString name = m_path + QLatin1String(suffixes[i]);
        const std::optional<struct stat> found = entry(name);
        if (!found || isOwn(i, name))
            continue;
        if (S_ISDIR(found->st_mode)) {
            kept.inTheWay = name;
            return kept;
        }
        others.append({i, found->st_mode});
    }
    if (others.isEmpty())
        return kept;
    // One name for them all, free with every suffix: SQLite finds a kept
    // database's journal files beside it.
    const QString base = m_path + QStringLiteral(".found-") + SaveFile::timeStamp();
    QString stem = base;
    const auto taken = [](const QString& name) {
        for (const char* suffix : suffixes)
            if (entry(name + QLatin1String(suffix)))
                return true;
        return false;
    };
    for (int n = 2; taken(stem); ++n)
        stem = base + QStringLiteral("-%1").arg(n);
    for (const auto& [index, type] : std::as_const(others)) {
        const QString name = m_path + QLatin1String(suffixes[index]);
        const QString to = stem + QLatin1String(suffixes[index]);
        if (!keepAs(name, to, type)) {
            kept.error = errno != 0 ? errno : EIO;
            return kept;
        }
        kept.files.append(to);
        // Kept: what is at the name may be replaced now, a copy made or not.
        if (const std::optional<struct stat> original = entry(name))
            m_kept.append(FileId{quint64(original->st_dev), quint64(original->st_ino)});
    }
    return kept;
}
