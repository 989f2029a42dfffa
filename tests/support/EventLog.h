/*
 * Reads the analytics log as one JSON object per line and turns each into an Event made of its
 * "event" name and its "properties" map. clear() deletes the file, so the next read starts empty.
 */
#pragma once

#include "platform/Analytics.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

/// The game events logged to the current data folder, oldest first.
namespace EventLog {

struct Event {
    QString name;
    QVariantMap properties;
};

inline QList<Event> events()
{
    QList<Event> events;
    QFile file(Analytics::logFilePath());
    // A log that does not exist yet gives an empty list rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return events;
    while (!file.atEnd()) {
        const QByteArray text = file.readLine().trimmed();
        if (text.isEmpty())
            continue;
        // A line that is not a JSON object still yields an Event, with an empty name and no
        // properties.
        const QJsonObject line = QJsonDocument::fromJson(text).object();
        events.append({line.value(QStringLiteral("event")).toString(),
                       line.value(QStringLiteral("properties")).toObject().toVariantMap()});
    }
    return events;
}

/// Starts the log afresh.
inline void clear()
{
    QFile::remove(Analytics::logFilePath());
}

} // namespace EventLog
