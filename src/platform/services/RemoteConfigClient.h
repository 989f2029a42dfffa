#pragma once

#include "RemoteConfig.h"

#include <QElapsedTimer>
#include <QObject>

/// Remote configuration over HTTP: the document at `network/remoteConfigUrl`
/// is one JSON object of key to value.
///
/// A fetch always ends: without an address it fails on the next turn, and a
/// request that hangs is aborted after the timeout (10 s), so launch never
/// waits on the network for longer. The timeout runs on a QTimer, not on the
/// animation clock, so it keeps time even while UI tests step that clock by
/// hand. Completions are dropped if the client is destroyed first.
class RemoteConfigClient : public QObject, public RemoteConfig {
    Q_OBJECT
public:
    /// `address` is the setting's text; empty means no fetch is ever made.
    explicit RemoteConfigClient(const QString& address, QObject* parent = nullptr);

    void setDefaults(const QVariantMap& defaults) override;
    void fetch(int expirationSeconds, FetchCompletion completion) override;
    void activate(ActivateCompletion completion) override;
    std::optional<QString> stringValue(const QString& key) const override;

    /// The values of a fetched document: one JSON object; none, with why,
    /// for anything else.
    static std::optional<QVariantMap> readDocument(const QByteArray& bytes, QString* error);

    /// How long one fetch may take (tests shorten it).
    void setTimeoutMs(int milliseconds) { m_timeoutMs = milliseconds; }
    static constexpr int defaultTimeoutMs = 10'000;
    /// The largest document accepted.
    static constexpr qint64 maxDocumentBytes = 64 * 1024;

private:
    void completeLater(std::function<void()> fn);

    QString m_address;
    int m_timeoutMs = defaultTimeoutMs;
    QVariantMap m_defaults;
    QVariantMap m_fetched;
    QVariantMap m_active;
    bool m_fetchedPending = false; // fetched but not yet activated
    QElapsedTimer m_sinceFetch;    // valid once a fetch succeeded
};
