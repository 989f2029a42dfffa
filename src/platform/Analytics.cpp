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

    QFile file(logFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        qCWarning(lcAnalytics) << "could not append the event to" << file.fileName() << file.errorString();
    if (m_sink)
        m_sink(bytes.trimmed());
}
