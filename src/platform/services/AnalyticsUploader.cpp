#include "AnalyticsUploader.h"

#include "Download.h"
#include "platform/Log.h"

#include <QNetworkReply>
#include <QNetworkRequest>

std::unique_ptr<AnalyticsUploader> AnalyticsUploader::create(const QString& endpoint, const QString& apiKey)
{
    if (endpoint.trimmed().isEmpty())
        return nullptr;
    const auto url = Download::parseAddress(endpoint);
    if (!url || !Download::isAllowedAddress(*url)) {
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
    QNetworkReply* reply = m_network.post(request, line);
    ++m_inFlight;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        --m_inFlight;
        if (reply->error() != QNetworkReply::NoError)
            qCWarning(lcAnalytics) << "an event could not be sent:" << reply->error();
        reply->deleteLater();
    });
}
