/*
 * Holds one SQLite connection, opened read-write and creating the file, for as long as the object
 * lives. `run` executes SQL through it, `holdWith` and `copyIn` build on it, and the destructor
 * closes it.
 */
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

void OtherProgram::leaveTheJournal()
{
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool OtherProgram::holdWith(const char* write)
{
    return run("PRAGMA locking_mode = EXCLUSIVE") && run(write);
}

bool OtherProgram::copyIn(const QString& source)
{
    sqlite3* from = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(from);
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", from, "main");
    bool ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    // The backup is finished even when a step failed, which frees it; either failure makes the
    // result false.
    ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    sqlite3_close(from);
    return ok;
}
