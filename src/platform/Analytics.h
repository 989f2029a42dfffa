#pragma once

#include <QString>
#include <QVariantMap>

/// Game events ("App Launched", "Started Over"...), each with a few
/// properties.
///
/// Every event is appended at once as one JSON line to `events.jsonl` in the
/// data folder: {"time": ISO-8601, "event": name, "properties": {...}}, and
/// mirrored to the "brimvale.analytics" logging category. Nothing is queued
/// or sent anywhere else.
class Analytics {
public:
    static Analytics& shared();

    void logEvent(const QString& name);
    void logEvent(const QString& name, const QVariantMap& properties);

    /// The log file of the current data folder.
    static QString logFilePath();

private:
    Analytics() = default;
};
