#pragma once

#include <QString>
#include <QUrl>

#include <functional>

/// Opens links outside the game: the support mail and store pages.
///
/// Only `mailto:` and `https:` links are opened; anything else (a file, a
/// script, plain http) is refused and logged, because these addresses come
/// from settings and remote documents. The opener is injectable so tests
/// never start a browser or mail client.
class ExternalLinks {
public:
    /// Opens a URL with the desktop; true when something took it.
    using Opener = std::function<bool(const QUrl& url)>;
    using Completion = std::function<void(bool opened)>;

    /// Without an opener, QDesktopServices::openUrl.
    explicit ExternalLinks(QString supportEmail, Opener opener = {});

    /// Answers before it returns.
    void openUrl(const QUrl& url, const Completion& completion = {}) const;
    static bool isAllowed(const QUrl& url);

    /// A mailto: link to `address` with `subject`, encoded.
    static QUrl mailUrl(const QString& address, const QString& subject);
    /// True when a support address is configured.
    bool canSendMail() const { return !m_supportEmail.isEmpty(); }
    /// A mail to the support address (empty when there is none).
    QUrl supportMailUrl(const QString& subject) const;

private:
    QString m_supportEmail;
    Opener m_opener;
};
