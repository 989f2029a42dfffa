/*
 * Runs one ad through the states Ready, Showing and Done. present() moves it to Showing and hands
 * over to the subclass's show(). The subclass then calls earnReward() and finishShowing(), whose
 * state guards make sure each signal is emitted at most once.
 */
#include "RewardedAd.h"

#include "platform/Log.h"

// A negative reward is clamped; for example, -5 becomes 0.
RewardedAd::RewardedAd(QString adUnitId, qint64 rewardAmount, QObject* parent)
    : QObject(parent), m_adUnitId(std::move(adUnitId)), m_rewardAmount(qMax<qint64>(0, rewardAmount))
{
}

void RewardedAd::present(QWidget* from)
{
    QString error;
    if (m_state == State::Showing) {
        error = QStringLiteral("the ad is already showing");
    } else if (m_state == State::Done) {
        error = QStringLiteral("the ad has already been shown");
    } else if (!from) {
        // Spent like any other ad that failed: the next try loads afresh.
        m_state = State::Done;
        error = QStringLiteral("there is no screen to show the ad on");
    } else {
        // The state changes before show(), so a subclass may report a reward or a close during
        // show() itself.
        m_state = State::Showing;
        if (show(from, &error))
            return;
        m_state = State::Done;
    }
    qCInfo(lcServices).noquote() << "rewarded ad not presented:" << error;
    Q_EMIT failedToPresent(error);
}

void RewardedAd::earnReward()
{
    // Rewards only while showing, and only once per ad.
    if (m_state != State::Showing || m_rewarded)
        return;
    m_rewarded = true;
    Q_EMIT rewarded(m_rewardAmount);
}

void RewardedAd::finishShowing()
{
    if (m_state != State::Showing)
        return;
    m_state = State::Done;
    Q_EMIT closed();
}
