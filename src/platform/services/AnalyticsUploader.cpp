#include "AnalyticsUploader.h"

#include "Download.h"
#include "RedirectPolicy.h"
#include "platform/Log.h"

#include <QNetworkReply>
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
    if (!m_apiKey.isEmpty())
        request.setRawHeader(QByteArrayLiteral("X-Api-Key"), m_apiKey);
    request.setTransferTimeout(10000);
    // The key and the event go along with every redirect the server asks
    // for: only where the endpoint itself could be.
    RedirectPolicy::prepare(request);
    QNetworkReply* reply = m_network.post(request, line);
    ++m_inFlight;
    auto refused = std::make_shared<bool>(false);
    RedirectPolicy::guard(reply, [reply, refused] {
        *refused = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, refused] {
        --m_inFlight;
        if (*refused)
            qCWarning(lcAnalytics) << "an event could not be sent: the server redirected it to an address "
                                      "that is not allowed";
        else if (reply->error() != QNetworkReply::NoError)
            qCWarning(lcAnalytics) << "an event could not be sent:" << reply->error();
        reply->deleteLater();
    });
}
