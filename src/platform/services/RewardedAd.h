#pragma once

#include <QString>

#include <functional>

class QWidget;

/// One loaded rewarded ad, ready to be shown once.
///
/// The only ads are the game's own house ads, and their panel is not built
/// yet: present() reports that the ad could not be shown. Callers must be
/// ready for either callback to run before present() returns.
class RewardedAd {
public:
    using RewardHandler = std::function<void(qint64 amount)>;
    using Closed = std::function<void()>;
    using FailedToPresent = std::function<void(const QString& error)>;

    explicit RewardedAd(QString adUnitId) : m_adUnitId(std::move(adUnitId)) {}

    QString adUnitId() const { return m_adUnitId; }

    /// Runs after the ad was shown and dismissed.
    void setOnClosed(Closed closed) { m_closed = std::move(closed); }
    /// Runs instead of everything else when the ad cannot be shown.
    void setOnFailedToPresent(FailedToPresent failed) { m_failed = std::move(failed); }

    /// Shows the ad over `from`. `reward` runs with the amount once the
    /// player has earned it, before the closed callback.
    void present(QWidget* from, const RewardHandler& reward);

private:
    QString m_adUnitId;
    Closed m_closed;
    FailedToPresent m_failed;
};
