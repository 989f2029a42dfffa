#include "AnalyticsUploader.h"

#include "Download.h"
#include "RedirectPolicy.h"
#include "platform/Log.h"

#include <QNetworkRequest>

std::unique_ptr<AnalyticsUploader> AnalyticsUploader::create(const QString& endpoint, const QString& apiKey)
{
    if (endpoint.trimmed().isEmpty())
        return nullptr;
    const auto url = Download::parseAddress(endpoint);
    if (!url || !RedirectPolicy::isAllowed(*url)) {
        qCWarning(lcAnalytics) << "the analytics address is not an https address; events stay local";
        return nullptr;
    }
    return std::unique_ptr<AnalyticsUploader>(new AnalyticsUploader(*url, apiKey));
}

AnalyticsUploader::AnalyticsUploader(QUrl endpoint, QString apiKey)
    : m_endpoint(std::move(endpoint)), m_apiKey(apiKey.toUtf8())
{
}

void AnalyticsUploader::send(const QByteArray& line)
{
    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The key and the event go along with a redirect the server asks for
    // only to the endpoint's own scheme, host and port: Download ends the
    // exchange at any other before it connects there.
    if (!m_apiKey.isEmpty())
        request.setRawHeader(QByteArrayLiteral("X-Api-Key"), m_apiKey);
    ++m_inFlight;
    Download::post(request, line, m_limits, this, [this](const std::optional<QByteArray>&, const QString& error) {
        --m_inFlight;
        if (!error.isEmpty())
            qCWarning(lcAnalytics).noquote() << "an event could not be sent:" << error;
    });
}
