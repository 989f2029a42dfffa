/*
 * Backs the harness helpers: a message handler that drops everything, one scratch folder made on
 * first call and reused, and file writes and checks that abort the process on failure.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void quietConsole()
{
    qInstallMessageHandler(quiet);
}

QString scratchFolder()
{
    // Built once by the static local; the directory object is never deleted, so its path stays
    // valid for every later input.
    static QTemporaryDir* folder = [] {
        const QString memory = QStringLiteral("/dev/shm");
        auto* dir = QFileInfo(memory).isWritable() ? new QTemporaryDir(memory + QStringLiteral("/brimvale-fuzz-XXXXXX"))
                                                   : new QTemporaryDir;
        if (!dir->isValid())
            std::abort();
        return dir;
    }();
    return folder->path();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write aborts as well as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace FuzzSupport
