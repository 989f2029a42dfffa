/*
 * Fetches the remote configuration when the manager is built, and ends each fetch cycle by routing
 * the app on. Each fetch() bumps a cycle counter, and the fetch and activate callbacks act only
 * while their cycle is still the newest. On success the cycle fetches, then activates, then reads
 * "reviewVersion" and routes; on any error it routes without touching reviewVersion. route() lets
 * each cycle route at most once and always defers the router to the event loop. When no router is
 * set yet, a pending flag is left for setRouter() to pick up.
 */
#include "platform/services/RemoteConfiguration.h"

#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "platform/services/RemoteConfigClient.h"

#include <QCoreApplication>

RemoteConfiguration& RemoteConfiguration::shared()
{
    // A function-local static, so it is built on the first call to shared(), and that constructor
    // starts the first fetch.
    static RemoteConfiguration manager;
    return manager;
}

RemoteConfiguration::RemoteConfiguration(std::unique_ptr<RemoteConfig> config, QObject* parent)
    : QObject(parent), m_config(std::move(config))
{
    // With no client passed in, the manager builds one for the address in AppConfig, so m_config
    // is never null after this.
    if (!m_config)
        m_config = std::make_unique<RemoteConfigClient>(AppConfig::shared().remoteConfigUrl());
    // The default is registered before fetch() starts, so it is in place before any completion can
    // run.
    m_config->setDefaults({{QStringLiteral("reviewVersion"), QStringLiteral("1.0")}});
    fetch();
}

RemoteConfiguration::~RemoteConfiguration() = default;

std::optional<QString> RemoteConfiguration::appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

bool RemoteConfiguration::isReviewMode(const std::optional<QString>& appVersion,
                                   const std::optional<QString>& reviewVersion)
{
    // Either side being none gives false. For example, app "1.0" and reviewVersion "1.0" give
    // true; an empty application version gives none, so false.
    return appVersion && reviewVersion && *appVersion == *reviewVersion;
}

void RemoteConfiguration::setRouter(std::function<void()> router)
{
    m_router = std::move(router);
    // A cycle that ended with no router left m_routePending set, and it is delivered now, queued.
    // Setting an empty router keeps the flag for a later call.
    if (m_routePending && m_router) {
        m_routePending = false;
        QMetaObject::invokeMethod(this, m_router, Qt::QueuedConnection);
    }
}

void RemoteConfiguration::fetch()
{
    // Pre-increment makes the first cycle 1 while m_routedCycle starts at 0, so route() does not
    // skip the first cycle.
    const quint64 cycle = ++m_cycle;
    qCInfo(lcServices) << "fetching";
    // A completion of an older cycle finds a newer one running and is
    // ignored: that cycle routes, not this one.
    m_config->fetch(expirationSeconds, [this, cycle](const QString& error) {
        if (cycle == m_cycle)
            onDidFetch(error);
    });
}

void RemoteConfiguration::onDidFetch(const QString& error)
{
    // A missing address is logged only at info level, but it routes like any other error and
    // leaves reviewVersion as it was.
    if (error == RemoteConfig::noAddressError()) {
        qCInfo(lcServices).noquote() << "CONFIG ERROR" << error;
        route();
        return;
    }
    if (!error.isEmpty()) {
        qCWarning(lcServices).noquote() << "CONFIG ERROR" << error;
        route();
        return;
    }
    qCInfo(lcServices) << "FETCHC OMPLETED";
    // The cycle is captured again, so an activation that finishes after a newer fetch() has
    // started is dropped.
    const quint64 cycle = m_cycle;
    m_config->activate([this, cycle](bool changed, const QString& activateError) {
        if (cycle == m_cycle)
            onDidActivate(changed, activateError);
    });
}

void RemoteConfiguration::onDidActivate(bool, const QString& error)
{
    if (!error.isEmpty()) {
        qCWarning(lcServices).noquote() << "CONFIG ERROR" << error;
        route();
        return;
    }
    // This overwrites the default, and it may be none when the activated configuration has no such
    // value.
    reviewVersion = m_config->stringValue(QStringLiteral("reviewVersion"));
    qCInfo(lcServices).noquote() << "ACTIVATED" << reviewVersion.value_or(QStringLiteral("(none)"));
    route();
}

void RemoteConfiguration::route()
{
    // A second route in the same cycle is ignored. For example, once cycle 2 has routed,
    // m_routedCycle is 2; the next fetch() makes cycle 3, which can route again.
    if (m_routedCycle == m_cycle)
        return;
    m_routedCycle = m_cycle;
    // Queued: the router replaces screens, which must not happen inside a
    // network callback, and the manager lives on the main thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The router is checked when the queued call runs, not when it is queued, so a router
            // set in between is used.
            if (m_router)
                m_router();
            else
                m_routePending = true;
        },
        Qt::QueuedConnection);
}
