#include "Analytics.h"

#include "DataDir.h"
#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

Analytics& Analytics::shared()
{
    static Analytics analytics;
    return analytics;
}

QString Analytics::logFilePath()
{
    return DataDir::filePath(QStringLiteral("events.jsonl"));
}

QString Analytics::previousLogFilePath()
{
    return logFilePath() + QStringLiteral(".1");
}

namespace {

// Opens the log for one more line of `size` bytes, moving a full log aside
// first. A rename, never a copy: the step that logs the event waits on it.
bool openForLine(QFile& file, qint64 size)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const qint64 held = file.size();
    if (held == 0 || held + size <= Analytics::logSizeLimit)
        return true;
    file.close();
    if (held <= Analytics::logSizeLimit) {
        // rename(2) replaces the older log in the same step.
        const QString previous = Analytics::previousLogFilePath();
        if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(previous).constData()) == 0)
            return file.open(QIODevice::WriteOnly | QIODevice::Append);
        qCWarning(lcAnalytics).noquote() << "the full event log could not be moved to" << previous
                                         << "(" + qt_error_string() + "); it starts afresh";
    }
    // Better a log that loses its old lines than one that grows for ever (a
    // log over the limit was written before there was one).
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace

void Analytics::logEvent(const QString& name)
{
    logEvent(name, {});
}

void Analytics::logEvent(const QString& name, const QVariantMap& properties)
{
    QJsonObject line;
    line.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.insert(QStringLiteral("event"), name);
    line.insert(QStringLiteral("properties"), QJsonObject::fromVariantMap(properties));
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    qCInfo(lcAnalytics).noquote() << bytes.trimmed();

    // The log is a record, not a condition of play: an event that cannot be
    // written is reported and the game goes on. Flushed here, so that a
    // failure (a full disk) is seen rather than lost in close().
    QFile file(logFilePath());
    if (!openForLine(file, bytes.size()) || file.write(bytes) != bytes.size() || !file.flush())
        qCWarning(lcAnalytics).noquote()
            << "an event could not be written to" << file.fileName() << "-" << file.errorString();
    if (m_sink)
        m_sink(bytes.trimmed());
}
