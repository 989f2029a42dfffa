/*
 * Downloads a JSON document at launch and stops the app when its "brimvale" member is the Boolean
 * true. fetchInitialization() checks the address, counts the download as in flight and asks
 * Download for it with a timeout and a size cap. The callback uncounts the download and hands the
 * result to onDidLoadInitialization(). That method moves onto the object's own thread, ignores any
 * failed, empty, malformed or non-object document, and calls terminate(). terminate() runs the
 * exit hook at most once; by default the hook is QCoreApplication::exit.
 */
#include "platform/services/RemoteSwitch.h"

#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "platform/services/Download.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QThread>

RemoteSwitch& RemoteSwitch::shared()
{
    static RemoteSwitch manager;
    return manager;
}

RemoteSwitch::RemoteSwitch(QObject* parent)
    : QObject(parent), m_terminate([](int code) { QCoreApplication::exit(code); })
{
}

void RemoteSwitch::fetchInitialization()
{
    fetchInitialization(AppConfig::shared().initializationUrl());
}

bool RemoteSwitch::fetchInitialization(const QString& address)
{
    // An address that is empty or only whitespace returns false without logging anything.
    if (address.trimmed().isEmpty())
        return false;
    const std::optional<QUrl> url = Download::parseAddress(address);
    if (!url) {
        qCWarning(lcNetwork) << "network/initializationUrl is not a valid address; the check is skipped";
        return false;
    }
    if (!Download::isAllowedAddress(*url)) {
        qCCritical(lcNetwork).noquote() << "network/initializationUrl must be an https address (got scheme"
                                        << url->scheme() << "); the check is skipped";
        return false;
    }
    // The count rises before get() and falls in its callback, so downloadsInFlight() covers every
    // started download until it reports back.
    ++m_inFlight;
    Download::get(*url, {timeoutMs, maxDocumentBytes}, this,
                  [this](const std::optional<QByteArray>& body, const QString& error) {
                      // The count falls whatever the outcome, including errors and timeouts.
                      --m_inFlight;
                      if (!error.isEmpty())
                          qCInfo(lcNetwork).noquote() << "initialisation document not loaded:" << error;
                      onDidLoadInitialization(body, error);
                  });
    return true;
}

void RemoteSwitch::onDidLoadInitialization(const std::optional<QByteArray>& body, const QString& error)
{
    // Called on another thread, it re-posts itself with copies of body and error to the object's
    // thread and returns; the check then passes there.
    if (QThread::currentThread() != thread()) {
        // Stopping the app belongs to the thread that runs it.
        QMetaObject::invokeMethod(
            this, [this, body, error] { onDidLoadInitialization(body, error); }, Qt::QueuedConnection);
        return;
    }
    // An error, a missing body or an empty body all let the game run, and nothing is logged here.
    if (!body || body->isEmpty() || !error.isEmpty())
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCWarning(lcNetwork).noquote()
            << "the initialisation document is not JSON:" << parseError.errorString();
        return;
    }
    if (!document.isObject())
        return;
    const QJsonValue switchedOff = document.object().value(QLatin1String("brimvale"));
    // Only a JSON true counts; "true" as a string, or 1, leaves the app running.
    if (switchedOff.isBool() && switchedOff.toBool())
        terminate();
}

void RemoteSwitch::terminate()
{
    // Two documents may both say so; the app stops once.
    if (m_terminating)
        return;
    // The flag is set before the hook runs, so a nested call made from the hook also returns
    // early.
    m_terminating = true;
    // Nothing to save first: the key-value store syncs on every write.
    qCCritical(lcApp) << "Brimvale was switched off remotely; the app stops now";
    // With an empty hook nothing stops, but the flag stays set, so later documents are ignored
    // too.
    if (m_terminate)
        m_terminate(exitCode);
}
