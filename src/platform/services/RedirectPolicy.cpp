/*
 * Judges where the game's requests may go. isAllowed checks one address, and isSameAddress matches
 * scheme, host and port. Trail records each normalized address an exchange visits and refuses a
 * target elsewhere, a repeat, or one redirect too many.
 */
#include "RedirectPolicy.h"

#include <QHostAddress>

namespace {

int portOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// One spelling per address, so that "a place visited before" does not hang
// on how the server wrote it.
QUrl normalized(const QUrl& url)
{
    QUrl result = url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    result.setPort(portOf(url));
    return result;
}

} // namespace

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

bool RedirectPolicy::isSameAddress(const QUrl& start, const QUrl& target)
{
    return isAllowed(start) && isAllowed(target) &&
           start.scheme().compare(target.scheme(), Qt::CaseInsensitive) == 0 &&
           start.host(QUrl::FullyEncoded).compare(target.host(QUrl::FullyEncoded), Qt::CaseInsensitive) == 0 &&
           portOf(start) == portOf(target);
}

RedirectPolicy::Trail::Trail(const QUrl& start) : m_start(start), m_visited{normalized(start)} {}

QString RedirectPolicy::Trail::follow(const QUrl& target)
{
    if (!isSameAddress(m_start, target))
        return QStringLiteral("the server redirected to an address the game does not use");
    const QUrl next = normalized(target);
    if (m_visited.contains(next))
        return QStringLiteral("the server redirects in a loop");
    // The start counts in m_visited, so the fifth redirect passes at size 5 and the sixth is
    // refused at size 6.
    if (m_visited.size() > maxRedirects)
        return QStringLiteral("the server redirected more than %1 times").arg(maxRedirects);
    m_visited.append(next);
    return QString();
}
