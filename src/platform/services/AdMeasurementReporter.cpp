/*
 * Records whether the ad measurement reporter is configured and enabled, and logs each call;
 * nothing is measured or sent.
 */
#include "AdMeasurementReporter.h"

#include "platform/Log.h"

void AdMeasurementReporter::configure(const QString& appId)
{
    // An id of only spaces counts as none.
    m_configured = !appId.trimmed().isEmpty();
    qCInfo(lcServices) << "ad measurement reporter"
                       << (m_configured ? "configured" : "not configured: no app id");
}

void AdMeasurementReporter::enable()
{
    m_enabled = true;
    qCInfo(lcServices) << "ad measurement reporter enabled";
}

bool AdMeasurementReporter::handleUrl(const QUrl&)
{
    qCInfo(lcServices) << "ad measurement reporter: handle URL";
    // False for every link, so no link is taken as handled here.
    return false;
}
