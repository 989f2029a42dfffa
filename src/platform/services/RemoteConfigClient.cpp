/*
 * Fetches a JSON object of settings through Download and holds it as pending values, which become
 * active only on activate(). stringValue reads the active values first, then the defaults. Early
 * fetch answers and activation are posted through the event loop with this client as context, so
 * they run after the call returns and never once the client is gone. A successful fetch starts
 * m_sinceFetch, so later fetches within the expiration succeed without a request.
 */
#include "RemoteConfigClient.h"

#include "Download.h"
#include "RedirectPolicy.h"
#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTimer>

namespace {

// Renders a value as text; an invalid or null value gives none, which stringValue treats as unset.
std::optional<QString> textOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    // Nested objects and arrays come back as compact JSON text, for example {"a":[1,2]}.
    case QMetaType::QVariantMap:
        return QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact));
    case QMetaType::QVariantList:
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromVariantList(value.toList())).toJson(QJsonDocument::Compact));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

} // namespace

RemoteConfigClient::RemoteConfigClient(const QString& address, QObject* parent)
    : QObject(parent), m_address(address.trimmed())
{
    if (!m_address.isEmpty())
        qCInfo(lcServices) << "remote configuration client configured";
}

void RemoteConfigClient::setDefaults(const QVariantMap& defaults)
{
    m_defaults = defaults;
}

void RemoteConfigClient::completeLater(std::function<void()> fn)
{
    // With this client as context, Qt drops the call if the client is destroyed before the next
    // event loop turn.
    QTimer::singleShot(0, this, std::move(fn));
}

void RemoteConfigClient::fetch(int expirationSeconds, FetchCompletion completion)
{
    if (m_address.isEmpty()) {
        completeLater([completion] { completion(RemoteConfig::noAddressError()); });
        return;
    }
    const std::optional<QUrl> url = Download::parseAddress(m_address);
    if (!url || !RedirectPolicy::isAllowed(*url)) {
        completeLater([completion] {
            completion(QStringLiteral("the remote configuration address is not a valid https address"));
        });
        return;
    }
    // Computed in 64 bits: 3,000,000 s is 3e9 ms, beyond the int range. A failed fetch never
    // starts the timer, so it retries next time; an expiration of 0 always fetches.
    if (m_sinceFetch.isValid() && m_sinceFetch.elapsed() < qint64(expirationSeconds) * 1000) {
        completeLater([completion] { completion(QString()); });
        return;
    }
    Download::get(*url, {m_timeoutMs, maxDocumentBytes}, this,
                  [this, completion](const std::optional<QByteArray>& body, const QString& error) {
                      const auto fail = [&completion](const QString& why) {
                          qCWarning(lcServices).noquote() << "remote configuration fetch failed:" << why;
                          completion(why);
                      };
                      if (!body) {
                          fail(error);
                          return;
                      }
                      QString why;
                      std::optional<QVariantMap> values = readDocument(*body, &why);
                      if (!values) {
                          fail(why);
                          return;
                      }
                      // Only a good document replaces m_fetched; a failure leaves the earlier
                      // fetched and active values as they were.
                      m_fetched = std::move(*values);
                      m_fetchedPending = true;
                      m_sinceFetch.start();
                      qCInfo(lcServices) << "remote configuration fetched:" << m_fetched.size() << "values";
                      completion(QString());
                  });
}

std::optional<QVariantMap> RemoteConfigClient::readDocument(const QByteArray& bytes, QString* error)
{
    // error must point to a string, since each failure writes it; an array such as [1,2] parses
    // but is refused below.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the document is not JSON: ") + parseError.errorString();
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("the document is not a JSON object");
        return std::nullopt;
    }
    return document.object().toVariantMap();
}

void RemoteConfigClient::activate(ActivateCompletion completion)
{
    completeLater([this, completion] {
        bool changed = false;
        // Without a new fetch, activation reports no change; a fetch equal to the active values
        // clears the pending flag and also reports none.
        if (m_fetchedPending) {
            changed = m_active != m_fetched;
            m_active = m_fetched;
            m_fetchedPending = false;
        }
        completion(changed, QString());
    });
}

std::optional<QString> RemoteConfigClient::stringValue(const QString& key) const
{
    // A remote null reads as "not set remotely", not as "no value".
    if (std::optional<QString> active = textOf(m_active.value(key)))
        return active;
    return textOf(m_defaults.value(key));
}
