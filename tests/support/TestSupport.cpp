/*
 * Shared helpers for the test suites. TempDataDir and TempCacheDir point the data and cache
 * environment variables at fresh temporary folders, and their destructors restore the previous
 * values. TempDataDir also moves the shared key-value store into its folder and back out of it.
 * The free functions build source-tree paths, read the analytics log and run child programs.
 */
#include "TestSupport.h"

#include "platform/Analytics.h"
#include "platform/KeyValueStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

// `qgetenv` returns a null array when the variable is unset, which lets the destructor tell
// "unset" from "set to empty".
TempDataDir::TempDataDir() : m_previous(qgetenv("BRIMVALE_DATA_DIR"))
{
    // On failure, QVERIFY2 fails the current test and returns from the constructor.
    QVERIFY2(m_dir.isValid(), "cannot create a temporary data folder");
    qputenv("BRIMVALE_DATA_DIR", m_dir.path().toLocal8Bit());
    // The store is reopened after the variable changes so that it opens its file in the new
    // folder.
    KeyValueStore::shared().reopen();
}

TempDataDir::~TempDataDir()
{
    if (m_previous.isNull())
        qunsetenv("BRIMVALE_DATA_DIR");
    else
        qputenv("BRIMVALE_DATA_DIR", m_previous);
    // The store lets go of the folder before it is removed: the game writes
    // a saved game removed from under it again, and the folder with it.
    if (KeyValueStore::shared().fileName().startsWith(m_dir.path() + QLatin1Char('/'))) {
        // With no previous folder to go back to, the store is kept in memory.
        if (m_previous.isNull())
            KeyValueStore::shared().useMemoryOnly();
        else
            KeyValueStore::shared().reopen();
    }
}

TempCacheDir::TempCacheDir() : m_previous(qgetenv("BRIMVALE_CACHE_DIR"))
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary cache folder");
    qputenv("BRIMVALE_CACHE_DIR", m_dir.path().toLocal8Bit());
}

TempCacheDir::~TempCacheDir()
{
    if (m_previous.isNull())
        qunsetenv("BRIMVALE_CACHE_DIR");
    else
        qputenv("BRIMVALE_CACHE_DIR", m_previous);
}

void TempDataDir::clearStore()
{
    KeyValueStore::shared().clear();
}

QString fixturePath(const QString& name)
{
    // The folder macro and "/" are joined as string literals at compile time.
    return QStringLiteral(BRIMVALE_FIXTURES_DIR "/") + name;
}

QString resourcePath(const QString& name)
{
    return QStringLiteral(BRIMVALE_RESOURCES_DIR "/") + name;
}

// The log holds one JSON object per line. A missing log gives an empty list, and a line that does
// not parse becomes an empty object, which never matches.
QList<QJsonObject> loggedEvents(const QString& name)
{
    QList<QJsonObject> events;
    QFile log(Analytics::logFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return events;
    while (!log.atEnd()) {
        const QJsonObject event = QJsonDocument::fromJson(log.readLine()).object();
        if (event.value(QLatin1String("event")).toString() == name)
            events.append(event.value(QLatin1String("properties")).toObject());
    }
    return events;
}

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int timeoutMs)
{
    ProgramRun run;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A run that times out or crashes both count as not finished.
    run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        // The process is killed and then waited for, so its exit code and output are read only
        // after it has ended.
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QProcessEnvironment environmentWithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These three variables are removed so that the child finds no X11 or Wayland server and no Qt
    // platform chosen.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}
