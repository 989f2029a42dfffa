#include "InstanceLock.h"

#include "DataDir.h"
#include "Log.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens and locks the file at `path`: the descriptor holding the lock, or -1
// with the state and the reason it is not held.
int lockFile(const QString& path, InstanceLock::State* state, QString* problem)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *state = InstanceLock::State::Unavailable;
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        *state = InstanceLock::State::Held;
        problem->clear();
        // Only for a person looking at the folder: the lock is the flock, not
        // the file's content.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0)
            *problem = QString::fromLocal8Bit(std::strerror(errno));
        return fd;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        *state = InstanceLock::State::HeldByOther;
        problem->clear();
    } else {
        *state = InstanceLock::State::Unavailable;
        *problem = QString::fromLocal8Bit(std::strerror(error));
    }
    return -1;
}

} // namespace

InstanceLock::InstanceLock(const QString& path) : m_path(path)
{
    m_fd = lockFile(path, &m_state, &m_problem);
}

InstanceLock::State InstanceLock::retake()
{
    struct stat held {};
    struct stat there {};
    if (m_state == State::Held && ::fstat(m_fd, &held) == 0 &&
        ::stat(QFile::encodeName(m_path).constData(), &there) == 0 && held.st_dev == there.st_dev &&
        held.st_ino == there.st_ino)
        return m_state;
    // Never taken (the folder could not be entered at the launch), or the
    // old file is gone from the folder and its lock guards nothing now.
    State state = State::Unavailable;
    QString problem;
    const int fd = lockFile(m_path, &state, &problem);
    if (fd < 0) {
        // Kept while it cannot be taken anew (the folder is not there yet):
        // the next look tries again. Another copy holding it now is told
        // once.
        if (state == State::HeldByOther && m_state != State::HeldByOther)
            qCWarning(lcStore).noquote() << "the game's lock" << m_path << "is held by another copy of the game";
        else if (m_state == State::Held)
            qCWarning(lcStore).noquote() << "the game's lock" << m_path << "was removed and cannot be taken again:"
                                         << problem;
        if (state == State::HeldByOther || m_state != State::Held) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            m_state = state;
            m_problem = problem;
        }
        return m_state;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_state = state;
    m_problem = problem;
    qCInfo(lcStore).noquote() << "took the game's lock" << m_path << "again";
    return m_state;
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the flock
}

QString InstanceLock::defaultPath()
{
    return DataDir::filePath(QStringLiteral("brimvale.lock"));
}
