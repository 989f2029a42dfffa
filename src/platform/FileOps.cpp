/*
 * Wraps the file operations behind one test hook. Each operation encodes its path with
 * QFile::encodeName and first asks the hook, passing the path it will create or change. A non-zero
 * answer becomes errno and fails the operation before the disk is touched. Otherwise the raw POSIX
 * or Linux call runs, and its result and errno are returned as they are. The three rename forms
 * share renameWith() and differ only in the renameat2 flags. copy() streams the source in 64 KiB
 * chunks into a file it creates exclusively, syncs it, and removes the partial target on any
 * failure.
 */
#include "FileOps.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOps {

namespace {

// Shared by every operation. While empty, allowed() lets each operation through.
Hook g_hook;

// Whether the test's disk lets the operation through; errno set when not.
bool allowed(Op op, const QByteArray& path)
{
    if (!g_hook)
        return true;
    if (const int error = g_hook(op, path); error != 0) {
        errno = error;
        return false;
    }
    return true;
}

bool renameWith(const QString& from, const QString& to, unsigned flags, Op op)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The hook sees the target name, never the source: a test fails renames by the name they write
    // to.
    if (!allowed(op, target))
        return false;
    return ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), flags) == 0;
}

// Keeps the first error of a copy that fails, whatever cleaning up does.
bool failWith(int error)
{
    // An error of 0 becomes EIO, so a false result never comes with errno 0.
    errno = error != 0 ? error : EIO;
    return false;
}

} // namespace

void setHook(Hook hook)
{
    g_hook = std::move(hook);
}

bool rename(const QString& from, const QString& to)
{
    return renameWith(from, to, 0, Op::Rename);
}

bool renameNoReplace(const QString& from, const QString& to)
{
    return renameWith(from, to, RENAME_NOREPLACE, Op::Rename);
}

bool exchange(const QString& a, const QString& b)
{
    return renameWith(a, b, RENAME_EXCHANGE, Op::Exchange);
}

bool link(const QString& from, const QString& to)
{
    const QByteArray target = QFile::encodeName(to);
    if (!allowed(Op::Link, target))
        return false;
    return ::linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, target.constData(), 0) == 0;
}

bool symlink(const QByteArray& target, const QString& at)
{
    const QByteArray name = QFile::encodeName(at);
    if (!allowed(Op::Link, name))
        return false;
    return ::symlink(target.constData(), name.constData()) == 0;
}

bool remove(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!allowed(Op::Remove, name))
        return false;
    return ::unlink(name.constData()) == 0;
}

bool copy(const QString& from, const QString& to)
{
    const QByteArray target = QFile::encodeName(to);
    if (!allowed(Op::Copy, target))
        return false;
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info {};
    // The new file gets the source's permission bits. O_EXCL makes it fail with EEXIST when
    // anything is at `to`, and that early return unlinks nothing.
    const int out = ::fstat(in, &info) == 0 ? ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                                     info.st_mode & 0777)
                                            : -1;
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return failWith(error);
    }
    int error = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A read of 0 is the end of the file and leaves the error at 0.
            error = got < 0 ? errno : 0;
            break;
        }
        // Loops over short writes. A write interrupted by EINTR advances nothing and is tried
        // again.
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                error = errno;
            done += put > 0 ? put : 0;
        }
        if (error != 0)
            break;
    }
    // The Sync hook is asked only once every byte is written. When it refuses, allowed() has
    // already set errno.
    if (error == 0 && (!allowed(Op::Sync, target) || ::fsync(out) != 0))
        error = errno;
    ::close(in);
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(target.constData());
        return failWith(error);
    }
    return true;
}

bool syncFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (!allowed(Op::Sync, name))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // Saved across close(), so the caller sees the errno of fsync rather than of close.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

bool makeFolder(const QString& folder)
{
    // An existing folder returns true without asking the hook.
    if (QFileInfo(folder).isDir())
        return true;
    if (!allowed(Op::MakeFolder, QFile::encodeName(folder)))
        return false;
    return QDir().mkpath(folder);
}

} // namespace FileOps
