#include "RedirectPolicy.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

bool RedirectPolicy::isAllowed(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

void RedirectPolicy::prepare(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
}

void RedirectPolicy::guard(QNetworkReply* reply, std::function<void()> refused)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, refused = std::move(refused)](const QUrl& target) {
                         if (isAllowed(target))
                             Q_EMIT reply->redirectAllowed();
                         else if (refused)
                             refused();
                     });
}
