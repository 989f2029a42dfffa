/*
 * Fetches a remote configuration, activates it and reads its "reviewVersion" string, then hands
 * control to a router once per fetch cycle. fetch() numbers each cycle, and the fetch and activate
 * callbacks act only while their cycle is still the newest. route() runs the router queued, at
 * most once per cycle. When no router is set yet, it records a pending route that setRouter()
 * later runs.
 */
#include "FirebaseManager.h"

#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "platform/services/RemoteConfigClient.h"

#include <QCoreApplication>

FirebaseManager& FirebaseManager::shared()
{
    // Built on the first call, which also starts the first fetch.
    static FirebaseManager manager;
    return manager;
}

FirebaseManager::FirebaseManager(std::unique_ptr<RemoteConfig> config, QObject* parent)
    : QObject(parent), m_config(std::move(config))
{
    // With no client given, the manager uses a network client for the configured address.
    if (!m_config)
        m_config = std::make_unique<RemoteConfigClient>(AppConfig::shared().remoteConfigUrl());
    // Set before fetch() runs, so the first fetch already has this default.
    m_config->setDefaults({{QStringLiteral("reviewVersion"), QStringLiteral("1.0")}});
    fetch();
}

FirebaseManager::~FirebaseManager() = default;

std::optional<QString> FirebaseManager::appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

bool FirebaseManager::isReviewMode(const std::optional<QString>& appVersion,
                                   const std::optional<QString>& reviewVersion)
{
    // False when either version is missing; otherwise the two strings must match exactly.
    return appVersion && reviewVersion && *appVersion == *reviewVersion;
}

void FirebaseManager::setRouter(std::function<void()> router)
{
    m_router = std::move(router);
    // A route that came before any router was set runs now, still queued.
    if (m_routePending && m_router) {
        m_routePending = false;
        QMetaObject::invokeMethod(this, m_router, Qt::QueuedConnection);
    }
}

void FirebaseManager::fetch()
{
    const quint64 cycle = ++m_cycle;
    qCInfo(lcServices) << "fetching";
    // A completion of an older cycle finds a newer one running and is
    // ignored: that cycle routes, not this one.
    m_config->fetch(expirationSeconds, [this, cycle](const QString& error) {
        if (cycle == m_cycle)
            onDidFetch(error);
    });
}

void FirebaseManager::onDidFetch(const QString& error)
{
    // A missing address is logged only as info, not a warning, and still routes.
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
    const quint64 cycle = m_cycle;
    m_config->activate([this, cycle](bool changed, const QString& activateError) {
        if (cycle == m_cycle)
            onDidActivate(changed, activateError);
    });
}

void FirebaseManager::onDidActivate(bool, const QString& error)
{
    if (!error.isEmpty()) {
        qCWarning(lcServices).noquote() << "CONFIG ERROR" << error;
        route();
        return;
    }
    reviewVersion = m_config->stringValue(QStringLiteral("reviewVersion"));
    qCInfo(lcServices).noquote() << "ACTIVATED" << reviewVersion.value_or(QStringLiteral("(none)"));
    route();
}

void FirebaseManager::route()
{
    // Stops a second call in the same cycle from running the router twice.
    if (m_routedCycle == m_cycle)
        return;
    m_routedCycle = m_cycle;
    // Queued: the router replaces screens, which must not happen inside a
    // network callback, and the manager lives on the main thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_router)
                m_router();
            else
                m_routePending = true;
        },
        Qt::QueuedConnection);
}
