/*
 * Resolves the player's data folder: the environment variable first, then Qt's per-user app-data
 * location, then a fixed folder under home. filePath() also creates the folder, and still returns
 * the path (with a warning) when that fails.
 */
#include "DataDir.h"

#include "Log.h"

#include <QDir>
#include <QStandardPaths>

namespace DataDir {

QString path()
{
    QString dir = qEnvironmentVariable("BRIMVALE_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/Brimvale");
    return dir;
}

QString filePath(const QString& fileName)
{
    const QString dir = path();
    if (!QDir().mkpath(dir))
        qCWarning(lcStore).noquote() << "cannot create the data folder" << dir;
    return QDir(dir).filePath(fileName);
}

} // namespace DataDir
