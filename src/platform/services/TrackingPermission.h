#pragma once

#include <QString>

#include <functional>

/// The player's answer to "allow tracking across apps". The desktop has no
/// such thing: the platform's status is `Restricted`, there is nothing to
/// prompt for, and the request answers the status as it is. Tests inject the
/// status to drive the code that branches on it.
class TrackingPermission {
public:
    enum class Status { NotDetermined, Restricted, Denied, Authorized };
    using StatusSource = std::function<Status()>;
    using Completion = std::function<void(Status status)>;

    /// Without a source, the platform's: always Restricted.
    explicit TrackingPermission(StatusSource source = {});

    Status status() const;
    /// Answers at once, with status(); never shows anything.
    void requestAuthorization(const Completion& completion) const;

    static QString name(Status status);

private:
    StatusSource m_source;
};
