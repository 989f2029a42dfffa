#pragma once

#include <QObject>
#include <QString>

#include <functional>

/// The ad-mediation service the game's ads go through. Nothing is mediated
/// on the desktop: starting only records that the client was configured, so
/// that launch runs through the same steps with or without a key.
class AdMediationClient : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    explicit AdMediationClient(QObject* parent = nullptr) : QObject(parent) {}

    /// Starts the client with the mediation key. An empty key leaves it off
    /// and the completion is never called; otherwise the completion runs on
    /// the next turn of the event loop. Returns whether it started.
    bool start(const QString& sdkKey, Completion completion);
    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};
