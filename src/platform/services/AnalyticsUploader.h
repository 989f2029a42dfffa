#pragma once

#include "Download.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

/// Sends every game event to the analytics address, when one is configured:
/// one POST per event with its JSON line as the body and the API key in a
/// header. Only https addresses (or plain http to this machine, for tests)
/// are used, and a redirect is followed only to the endpoint's own scheme,
/// host and port (RedirectPolicy), so the key goes nowhere else. Each POST is
/// a `Download`: its answer is capped while it streams and the whole exchange
/// has a deadline, so no server holds the game's memory or a request open.
/// Sending is best effort: a failure is logged (never the address or the
/// key) and the event stays in the local log all the same.
class AnalyticsUploader : public QObject {
    Q_OBJECT
public:
    /// None when the address is empty or not one we send to.
    static std::unique_ptr<AnalyticsUploader> create(const QString& endpoint, const QString& apiKey);

    void send(const QByteArray& line);
    int inFlight() const { return m_inFlight; }

    /// The answer's cap and the exchange's deadline (tests shorten it).
    void setLimits(const Download::Options& limits) { m_limits = limits; }

private:
    AnalyticsUploader(QUrl endpoint, QString apiKey);

    QUrl m_endpoint;
    QByteArray m_apiKey;
    Download::Options m_limits;
    int m_inFlight = 0;
};
