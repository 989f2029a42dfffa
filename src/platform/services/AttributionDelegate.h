#pragma once

#include <QString>
#include <QVariantMap>

/// Hears from the attribution service about install conversion data and
/// app-open attribution. The default answers only note on the console that
/// something arrived, never what: the payloads describe the player.
class AttributionDelegate {
public:
    virtual ~AttributionDelegate() = default;

    virtual void onConversionDataReceived(const QVariantMap& data);
    virtual void onAppOpenAttributionFailed(const QString& error);
};
