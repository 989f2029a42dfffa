#include "RedirectPolicy.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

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

void RedirectPolicy::guard(QNetworkReply* reply, std::function<void(const QString& why)> refused)
{
    auto visited = std::make_shared<QList<QUrl>>(QList<QUrl>{reply->request().url()});
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, visited, refused = std::move(refused)](const QUrl& target) {
                         if (visited->contains(target)) {
                             if (refused)
                                 refused(QStringLiteral("the server redirects in a loop"));
                         } else if (!isAllowed(target)) {
                             if (refused)
                                 refused(QStringLiteral("redirected to an address that is not allowed"));
                         } else {
                             visited->append(target);
                             Q_EMIT reply->redirectAllowed();
                         }
                     });
}
