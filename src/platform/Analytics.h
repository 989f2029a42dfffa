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
///
/// The log stays small on the player's disk: when the next line would take
/// it past `logSizeLimit`, it is renamed to `events.jsonl.1` (replacing the
/// one renamed before) and a new log begins, so the two hold at most twice
/// the limit, in whole lines. A log found larger than the limit (written
/// before there was one) is started afresh instead of kept.
class Analytics {
public:
    /// 1 MiB: some ten thousand events, years of play.
    static constexpr qint64 logSizeLimit = 1024 * 1024;

    static Analytics& shared();

    void logEvent(const QString& name);
    void logEvent(const QString& name, const QVariantMap& properties);

    /// The log file of the current data folder.
    static QString logFilePath();
    /// Where the log goes when it is full: the one older log kept.
    static QString previousLogFilePath();

    /// Also hands every event's JSON line to `sink` (an uploader, when an
    /// analytics address is configured); none by default.
    using Sink = std::function<void(const QByteArray& line)>;
    void setSink(Sink sink) { m_sink = std::move(sink); }

private:
    Analytics() = default;
    Sink m_sink;
};
