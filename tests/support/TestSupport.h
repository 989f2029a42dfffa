#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// Points the data folder (BRIMVALE_DATA_DIR) at a fresh temporary folder
/// for as long as it lives, and reopens the key-value store there.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    QString path() const { return m_dir.path(); }
    /// Empties the store (between test functions).
    void clearStore();

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

/// A picture cache folder of the test's own (BRIMVALE_CACHE_DIR); the
/// previous one is back when it goes.
class TempCacheDir {
public:
    TempCacheDir();
    ~TempCacheDir();
    TempCacheDir(const TempCacheDir&) = delete;
    TempCacheDir& operator=(const TempCacheDir&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

/// Path of a file in tests/fixtures.
QString fixturePath(const QString& name);
/// Path of a file in resources/ (the shipped content, as source files).
QString resourcePath(const QString& name);

/// The game events of one name in the analytics log of the current data
/// folder, oldest first: each one's properties.
QList<QJsonObject> loggedEvents(const QString& name);

/// A program run to its end, as a shell sees it.
struct ProgramRun {
    bool finished = false; // on its own, within the time allowed
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs `program` to its end (killed after `timeoutMs`).
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int timeoutMs = 60000);
/// This test's environment with no display at all: no X11 or Wayland
/// server and no Qt platform chosen.
QProcessEnvironment environmentWithoutDisplay();
