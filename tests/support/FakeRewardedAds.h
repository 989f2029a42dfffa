#pragma once

#include "platform/services/RewardedAd.h"
#include "platform/services/RewardedAds.h"

#include <QPointer>
#include <QStringList>

/// A rewarded-ad client for tests, answering each way it is told: loads
/// succeed or fail after `loadSeconds` on the animation clock, and a shown
/// ad rewards and closes, closes without a reward, fails to present, or
/// stays on screen until finishShowing(). While it lives it is the shared
/// client screens load from.
class FakeRewardedAds : public RewardedAds {
public:
    enum class Load { Succeeds, Fails };
    enum class Watch { RewardThenClose, CloseWithoutReward, FailToPresent, StayOpen };

    FakeRewardedAds();
    ~FakeRewardedAds() override;
    FakeRewardedAds(const FakeRewardedAds&) = delete;
    FakeRewardedAds& operator=(const FakeRewardedAds&) = delete;

    void setLoad(Load answer) { m_load = answer; }
    void setWatch(Watch answer) { m_watch = answer; }
    void setRewardAmount(qint64 amount) { m_reward = amount; }
    void setLoadSeconds(double seconds) { m_loadSeconds = seconds; }

    /// Loads asked for, in order, by ad unit.
    QStringList loads() const { return m_loads; }
    int presentations() const { return m_presentations; }
    /// Ends the ad that stays on screen: with the reward when watched to
    /// the end, then closed.
    void finishShowing(bool watchedToEnd);

    void load(const QString& adUnitId, QObject* context, LoadCompletion done) override;

    static constexpr const char* loadError = "no fill";
    static constexpr const char* presentError = "the fake ad could not be shown";

private:
    class Ad;
    friend class Ad;

    Load m_load = Load::Succeeds;
    Watch m_watch = Watch::RewardThenClose;
    qint64 m_reward = 1;
    double m_loadSeconds = 0;
    QStringList m_loads;
    int m_presentations = 0;
    QPointer<Ad> m_showing;
};
