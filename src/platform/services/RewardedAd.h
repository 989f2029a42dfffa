#pragma once

#include <QObject>
#include <QString>

class QWidget;

/// One loaded rewarded ad. It plays once: `present()` shows it, and it
/// reports through its signals, in this order: `rewarded` (only when the
/// player watched to the end) and then `closed`; or `failedToPresent`
/// alone. Nothing is reported after `closed`, and an ad deleted while it
/// shows takes its panel with it and reports nothing more.
///
/// Ads are children of the object they were loaded for (the screen), so a
/// screen that goes takes its ads along and no signal reaches it.
class RewardedAd : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Showing, Done };

    RewardedAd(QString adUnitId, qint64 rewardAmount, QObject* parent = nullptr);

    QString adUnitId() const { return m_adUnitId; }
    /// What watching it to the end earns; never below 0.
    qint64 rewardAmount() const { return m_rewardAmount; }
    State state() const { return m_state; }

    /// Shows the ad over the window of `from`. An ad that has already been
    /// shown, or is showing, or has nowhere to show, fails to present; an ad
    /// that failed to present is spent.
    void present(QWidget* from);

Q_SIGNALS:
    void rewarded(qint64 amount);
    void closed();
    void failedToPresent(const QString& error);

protected:
    /// Starts showing over `from`'s window; returns false with `*error` set
    /// when it cannot.
    virtual bool show(QWidget* from, QString* error) = 0;
    /// The player has watched to the end: the reward, once, while showing.
    void earnReward();
    /// The ad has gone: closed, once, after any reward.
    void finishShowing();

private:
    QString m_adUnitId;
    qint64 m_rewardAmount;
    State m_state = State::Ready;
    bool m_rewarded = false;
};
