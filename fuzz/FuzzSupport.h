#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every harness needs: the input as Qt bytes, a console kept quiet, and
// a folder for files on a memory file system where there is one (a saved
// game syncs every commit; on a disk that would be most of the run).
namespace FuzzSupport {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

/// Drops every console message: thousands of reports a second would only
/// slow the run down. A qFatal still aborts after this.
void quietConsole();

/// A folder that lives for the whole run (libFuzzer ends the process with
/// exit()), made once.
QString scratchFolder();

/// Writes a whole file; aborts when it cannot (the run would test nothing).
void writeFile(const QString& path, const QByteArray& bytes);

/// Stops the run with a message when `holds` is false: libFuzzer keeps the
/// input that did it.
void require(bool holds, const char* what);

} // namespace FuzzSupport
