#include "SavePlace.h"

#include "SaveFile.h"

#include <QFile>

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
    if (const std::optional<struct stat> found = entry(m_path))
        m_kept.append(idOf(*found));
}

bool SavePlace::isKept() const
{
    const std::optional<struct stat> found = entry(m_path);
    return found && m_kept.contains(idOf(*found));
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
        if (S_ISDIR(found->st_mode)) {
            kept.inTheWay = name;
            return kept;
        }
        others.append(i);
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
    for (const size_t index : std::as_const(others)) {
        const QString name = m_path + QLatin1String(suffixes[index]);
        const QString to = stem + QLatin1String(suffixes[index]);
        if (!SaveFile::keepAside(name, to)) {
            kept.error = errno != 0 ? errno : EIO;
            return kept;
        }
        kept.files.append(to);
        // Kept: what is at the name may be replaced now, a copy made or not.
        if (const std::optional<struct stat> original = entry(name))
            m_kept.append(idOf(*original));
    }
    return kept;
}
