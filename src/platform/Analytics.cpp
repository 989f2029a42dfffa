#include "Analytics.h"

#include "DataDir.h"
#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

Analytics& Analytics::shared()
{
    static Analytics analytics;
    return analytics;
}

QString Analytics::logFilePath()
{
    return DataDir::filePath(QStringLiteral("events.jsonl"));
}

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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush())
        qCWarning(lcAnalytics).noquote()
            << "an event could not be written to" << file.fileName() << "-" << file.errorString();
    if (m_sink)
        m_sink(bytes.trimmed());
}
