#include "OtherProgram.h"

#include <QFile>

#include <sqlite3.h>

OtherProgram::OtherProgram(const QString& path)
{
    sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}

OtherProgram::~OtherProgram()
{
    sqlite3_close_v2(m_db);
}

bool OtherProgram::run(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool OtherProgram::holdWith(const char* write)
{
    return run("PRAGMA locking_mode = EXCLUSIVE") && run(write);
}
