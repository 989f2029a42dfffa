#include "Download.h"

#include "RedirectPolicy.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// One manager per process, owned by the application so it goes away before
// the network stack does.
QNetworkAccessManager* manager()
{
    static QPointer<QNetworkAccessManager> shared;
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return shared;
}

int statusOf(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Describes a failed reply without Qt's own error string, which quotes the
// address.
QString describe(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("the server answered HTTP %1").arg(status.toInt());
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    return QStringLiteral("network error: %1").arg(name ? QLatin1String(name) : QLatin1String("unknown"));
}

// Where a redirect answer sends the request, resolved against the address
// that answered; none for any other answer.
std::optional<QUrl> redirectTarget(QNetworkReply* reply)
{
    switch (statusOf(reply)) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        break;
    default:
        return std::nullopt;
    }
    const QByteArray location = reply->rawHeader("Location");
    if (location.isEmpty())
        return std::nullopt;
    return reply->url().resolved(QUrl::fromEncoded(location.trimmed()));
}

// One exchange: the request, and each redirect it follows, under one
// deadline and one size cap. Every request it sends stops at redirects
// (Qt's manual policy): the exchange decides on each before anything goes
// to the target, and sends the next request itself.
class Exchange : public QObject {
public:
    Exchange(QNetworkRequest request, std::optional<QByteArray> body, const Download::Options& options,
             QObject* context, Download::Completion completion)
        : QObject(manager()),
          m_request(std::move(request)),
          m_body(std::move(body)),
          m_options(options),
          m_trail(m_request.url()),
          m_context(context),
          m_hadContext(context != nullptr),
          m_completion(std::move(completion))
    {
        // Our own deadline covers the whole exchange; Qt's transfer timeout
        // would start again with every byte (and every redirect).
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            finish(std::nullopt, QStringLiteral("no answer within %1 ms").arg(m_options.timeoutMs));
        });
        m_deadline.start(m_options.timeoutMs);
        if (context) {
            connect(context, &QObject::destroyed, this, [this] {
                // The asker is gone: stop the request, tell no one.
                m_completion = nullptr;
                finish(std::nullopt, QString());
            });
        }
        send();
    }

private:
    void send()
    {
        QNetworkRequest request = m_request;
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(0);
        m_received.clear();
        QNetworkReply* reply = m_body ? manager()->post(request, *m_body) : manager()->get(request);
        m_reply = reply;
        // The network thread stops reading once this much waits unread, so
        // a body without a length (chunked, or ended by closing) cannot pile
        // up in memory while this thread is busy elsewhere.
        const qint64 limit = m_options.maxBytes + 1;
        reply->setReadBufferSize(limit);
        // A request with a body (a POST) only starts on the next turn of the
        // event loop, and the network thread learns of a limit set before
        // that from nobody: set it again once the request is under way.
        if (m_body)
            QMetaObject::invokeMethod(
                reply, [reply, limit] { reply->setReadBufferSize(limit); }, Qt::QueuedConnection);

        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            if (followedRedirect())
                return;
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > m_options.maxBytes)
                finish(std::nullopt, tooLarge());
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            if (!take())
                finish(std::nullopt, tooLarge());
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            if (followedRedirect())
                return;
            if (m_reply->error() != QNetworkReply::NoError) {
                finish(std::nullopt, describe(m_reply));
                return;
            }
            const int status = statusOf(m_reply);
            if (status < 200 || status > 299) {
                finish(std::nullopt, describe(m_reply));
                return;
            }
            if (!take()) {
                finish(std::nullopt, tooLarge());
                return;
            }
            finish(std::exchange(m_received, {}), QString());
        });
    }

    // True when the reply is a redirect, which then either ends the
    // exchange (refused) or is followed with the next request.
    bool followedRedirect()
    {
        const std::optional<QUrl> target = redirectTarget(m_reply);
        if (!target)
            return false;
        const QString refused = m_trail.follow(*target);
        if (!refused.isEmpty()) {
            finish(std::nullopt, refused);
            return true;
        }
        // As browsers and Qt do: a 303, or a 301 or 302 of a POST, is
        // followed with a GET; a 307 or 308 sends the same request again.
        const int status = statusOf(m_reply);
        if (status == 303 || (m_body && (status == 301 || status == 302))) {
            m_body.reset();
            m_request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        }
        drop(m_reply);
        m_request.setUrl(*target);
        send();
        return true;
    }

    // Takes what arrived, one byte past the cap at most: that byte is enough
    // to know the answer is too large. False once it is.
    bool take()
    {
        m_received += m_reply->read(m_options.maxBytes + 1 - m_received.size());
        return m_received.size() <= m_options.maxBytes;
    }

    QString tooLarge() const
    {
        return QStringLiteral("the answer is larger than %1 bytes").arg(m_options.maxBytes);
    }

    // Nothing of `reply` is read or delivered from here on.
    void drop(QNetworkReply* reply)
    {
        if (!reply)
            return;
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }

    void finish(std::optional<QByteArray> answer, const QString& error)
    {
        if (m_done)
            return;
        m_done = true;
        m_received.clear();
        m_deadline.stop();
        drop(m_reply);
        deleteLater();
        if (m_hadContext && !m_context)
            return;
        Download::Completion done = std::move(m_completion);
        if (done)
            done(answer, error);
    }

    QNetworkRequest m_request; // the next one to send
    std::optional<QByteArray> m_body;
    const Download::Options m_options;
    RedirectPolicy::Trail m_trail;
    QPointer<QObject> m_context;
    const bool m_hadContext;
    Download::Completion m_completion;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_received; // what arrived so far, never more than maxBytes + 1
    bool m_done = false;
};

} // namespace

std::optional<QUrl> Download::parseAddress(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

void Download::get(const QUrl& url, const Options& options, QObject* context, Completion completion)
{
    start(QNetworkRequest(url), nullptr, options, context, std::move(completion));
}

void Download::post(QNetworkRequest request, const QByteArray& body, const Options& options, QObject* context,
                    Completion completion)
{
    start(std::move(request), &body, options, context, std::move(completion));
}

void Download::start(QNetworkRequest request, const QByteArray* body, const Options& options, QObject* context,
                     Completion completion)
{
    // It deletes itself once it has finished.
    new Exchange(std::move(request), body ? std::optional<QByteArray>(*body) : std::nullopt, options, context,
                 std::move(completion));
}
