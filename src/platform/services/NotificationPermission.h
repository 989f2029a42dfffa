#pragma once

#include <QFlags>
#include <QString>

#include <functional>

/// The player's permission for notifications. The game sends none on the
/// desktop, so the request never bothers the desktop and is answered at
/// once: not granted, and no error.
class NotificationPermission {
public:
    enum Option { Alert = 0x1, Badge = 0x2, Sound = 0x4 };
    Q_DECLARE_FLAGS(Options, Option)

    /// `error` is empty when the request itself went fine.
    using Completion = std::function<void(bool granted, const QString& error)>;

    /// Answers before it returns.
    static void request(Options options, const Completion& completion);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationPermission::Options)
