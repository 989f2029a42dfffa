#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

/// Game events ("App Launched", "Started Over"...), each with a few
/// properties.
///
/// Every event is appended at once as one JSON line to `events.jsonl` in the
/// data folder: {"time": ISO-8601, "event": name, "properties": {...}}, and
/// mirrored to the "brimvale.analytics" logging category. Nothing is queued;
/// a sink, when set, receives each line too. An event the log cannot take
/// (no room, no such folder) is reported on that category and the game goes
/// on.
class Analytics {
public:
    static Analytics& shared();

    void logEvent(const QString& name);
    void logEvent(const QString& name, const QVariantMap& properties);

    /// The log file of the current data folder.
    static QString logFilePath();

    /// Also hands every event's JSON line to `sink` (an uploader, when an
    /// analytics address is configured); none by default.
    using Sink = std::function<void(const QByteArray& line)>;
    void setSink(Sink sink) { m_sink = std::move(sink); }

private:
    Analytics() = default;
    Sink m_sink;
};
