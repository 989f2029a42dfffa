/*
 * Answers each notification permission request before returning: it logs the requested options and
 * completes with not granted and an empty error.
 */
#include "NotificationPermission.h"

#include "platform/Log.h"

void NotificationPermission::request(Options options, const Completion& completion)
{
    qCInfo(lcServices) << "notification permission requested (options" << int(options)
                       << "); the desktop build sends no notifications";
    if (completion)
        completion(false, QString());
}
