/*
 * Decides which links may leave the game and passes those to an opener, the desktop's by default.
 * openUrl checks isAllowed before it calls the opener and reports the outcome to the completion
 * before returning. mailUrl and supportMailUrl build the mailto links it accepts.
 */
#include "ExternalLinks.h"

#include "platform/Log.h"

#include <QDesktopServices>

ExternalLinks::ExternalLinks(QString supportEmail, Opener opener)
    : m_supportEmail(supportEmail.trimmed()), m_opener(std::move(opener))
{
    // An empty opener is replaced here, so m_opener can always be called later in openUrl.
    if (!m_opener)
        m_opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool ExternalLinks::isAllowed(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    if (url.scheme() == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

void ExternalLinks::openUrl(const QUrl& url, const Completion& completion) const
{
    bool opened = false;
    if (!isAllowed(url)) {
        // The scheme says enough; the rest may be an address from settings.
        qCWarning(lcServices).noquote() << "refused to open a link with scheme"
                                        << (url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme());
    } else {
        opened = m_opener(url);
        if (!opened)
            qCWarning(lcServices).noquote() << "nothing on this desktop opened the" << url.scheme() << "link";
    }
    // The completion gets false both for a refused link and for one that nothing opened.
    if (completion)
        completion(opened);
}

QUrl ExternalLinks::mailUrl(const QString& address, const QString& subject)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    // For example, the subject "A+B ok" becomes subject=A%2BB%20ok.
    if (!subject.isEmpty()) {
        // Encoded by hand: a query builder would leave "+" as it is, which
        // some mail clients read as a space.
        url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)),
                     QUrl::StrictMode);
    }
    return url;
}

QUrl ExternalLinks::supportMailUrl(const QString& subject) const
{
    return canSendMail() ? mailUrl(m_supportEmail, subject) : QUrl();
}
