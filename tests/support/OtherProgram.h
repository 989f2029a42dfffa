#pragma once

#include <QString>

struct sqlite3;

/// Another program on a saved game, through SQLite as the sqlite3 shell or
/// a sync tool would use it: a connection of its own (made with the file
/// when there is none), which can take the file in exclusive locking mode
/// with a write and then holds it until it goes.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    /// Runs SQL; false on an error.
    bool run(const char* sql);
    /// Takes the file for itself with `write`, until it goes.
    bool holdWith(const char* write);
    /// Goes without folding the journal into the file, as a program that
    /// is killed does (SQLite would fold it as the last connection closes).
    void leaveTheJournal();
    /// Writes the database at `source` over its own, page by page, as the
    /// sqlite3 shell's `.backup` into it does.
    bool copyIn(const QString& source);

private:
    sqlite3* m_db = nullptr;
};
