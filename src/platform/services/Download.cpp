#include "Download.h"

#include "RedirectPolicy.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>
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

// Describes a failed reply without Qt's own error string, which quotes the
// address.
QString describe(QNetworkReply* reply)
{
    if (reply->error() == QNetworkReply::TooManyRedirectsError)
        return QStringLiteral("the server redirected more than %1 times").arg(RedirectPolicy::maxRedirects);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("the server answered HTTP %1").arg(status.toInt());
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    return QStringLiteral("network error: %1").arg(name ? QLatin1String(name) : QLatin1String("unknown"));
}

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
    RedirectPolicy::prepare(request);
    // Our own deadline covers the whole exchange; Qt's transfer timeout
    // would start again with every byte.
    request.setTransferTimeout(0);
    QNetworkReply* reply = body ? manager()->post(request, *body) : manager()->get(request);
    // The network thread stops reading once this much waits unread, so a
    // body without a length (chunked, or ended by closing) cannot pile up in
    // memory while this thread is busy elsewhere.
    const qint64 maxBytes = options.maxBytes;
    reply->setReadBufferSize(maxBytes + 1);
    // A request with a body (a POST) only starts on the next turn of the
    // event loop, and the network thread learns of a limit set before that
    // from nobody: set it again once the request is under way.
    if (body)
        QMetaObject::invokeMethod(
            reply, [reply, maxBytes] { reply->setReadBufferSize(maxBytes + 1); }, Qt::QueuedConnection);

    struct State {
        bool done = false;
        QPointer<QObject> context;
        bool hadContext = false;
        Completion completion;
        QByteArray body; // what arrived so far, never more than maxBytes + 1
    };
    auto state = std::make_shared<State>();
    state->context = context;
    state->hadContext = context != nullptr;
    state->completion = std::move(completion);

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);

    auto finish = [state, reply, timer](std::optional<QByteArray> answer, const QString& error) {
        if (state->done)
            return;
        state->done = true;
        state->body.clear();
        timer->stop();
        // Our handlers all live on the reply; the manager's own stay. Nothing
        // is read or delivered from here on.
        QObject::disconnect(reply, nullptr, reply, nullptr);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
        if (state->hadContext && !state->context)
            return;
        Completion done = std::move(state->completion);
        if (done)
            done(answer, error);
    };

    QObject::connect(timer, &QTimer::timeout, reply, [finish, ms = options.timeoutMs] {
        finish(std::nullopt, QStringLiteral("no answer within %1 ms").arg(ms));
    });
    timer->start(options.timeoutMs);

    auto tooLarge = [maxBytes] {
        return QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
    };
    // Takes what arrived, one byte past the cap at most: that byte is enough
    // to know the answer is too large. False once it is.
    auto take = [state, reply, maxBytes] {
        state->body += reply->read(maxBytes + 1 - state->body.size());
        return state->body.size() <= maxBytes;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, finish, maxBytes, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            finish(std::nullopt, tooLarge());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [finish, take, tooLarge] {
        if (!take())
            finish(std::nullopt, tooLarge());
    });
    RedirectPolicy::guard(reply, [finish](const QString& why) { finish(std::nullopt, why); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state, reply, finish, take, tooLarge] {
        if (reply->error() != QNetworkReply::NoError) {
            finish(std::nullopt, describe(reply));
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) {
            finish(std::nullopt, describe(reply));
            return;
        }
        if (!take()) {
            finish(std::nullopt, tooLarge());
            return;
        }
        finish(std::exchange(state->body, {}), QString());
    });
    if (context) {
        QObject::connect(context, &QObject::destroyed, reply, [state, finish] {
            // The asker is gone: stop the request, tell no one.
            state->completion = nullptr;
            finish(std::nullopt, QString());
        });
    }
}
