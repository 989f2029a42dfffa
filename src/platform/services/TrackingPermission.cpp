/*
 * Answers the tracking-permission status from an injected source, or Restricted when no source is
 * given. requestAuthorization() never prompts; it reads the status, logs it by name and passes it
 * straight to the completion.
 */
#include "TrackingPermission.h"

#include "platform/Log.h"

TrackingPermission::TrackingPermission(StatusSource source) : m_source(std::move(source)) {}

TrackingPermission::Status TrackingPermission::status() const
{
    // An empty source gives Restricted on every call.
    return m_source ? m_source() : Status::Restricted;
}

void TrackingPermission::requestAuthorization(const Completion& completion) const
{
    const Status current = status();
    qCInfo(lcServices).noquote() << "tracking authorization requested; status" << name(current);
    // The completion runs synchronously, before requestAuthorization() returns.
    if (completion)
        completion(current);
}

QString TrackingPermission::name(Status status)
{
    switch (status) {
    case Status::NotDetermined:
        return QStringLiteral("notDetermined");
    case Status::Restricted:
        return QStringLiteral("restricted");
    case Status::Denied:
        return QStringLiteral("denied");
    case Status::Authorized:
        return QStringLiteral("authorized");
    }
    // Reached only by a value outside the four enumerators, such as an integer cast to Status.
    return QStringLiteral("unknown");
}
