/*
 * Implements the fake ad client. load() records the unit, then after the configured delay on the
 * animation clock it hands the completion a new Ad or the load error. The Ad's show() acts out the
 * configured Watch and parks a stay-open ad in the owner's m_showing until finishShowing() ends
 * it.
 */
#include "FakeRewardedAds.h"

#include "platform/ui/Animator.h"

class FakeRewardedAds::Ad : public RewardedAd {
public:
    Ad(FakeRewardedAds* owner, const QString& unit, qint64 reward, QObject* parent)
        : RewardedAd(unit, reward, parent), m_owner(owner)
    {
    }
    void end(bool watchedToEnd)
    {
        // The reward is earned before the ad finishes showing, so listeners see the reward ahead
        // of the close.
        if (watchedToEnd)
            earnReward();
        finishShowing();
    }

protected:
    bool show(QWidget*, QString* error) override
    {
        ++m_owner->m_presentations;
        switch (m_owner->m_watch) {
        case Watch::RewardThenClose:
            end(true);
            break;
        case Watch::CloseWithoutReward:
            end(false);
            break;
        case Watch::FailToPresent:
            *error = QString::fromLatin1(presentError);
            return false;
        case Watch::StayOpen:
            // m_showing is a QPointer, so a deleted ad reads as null and finishShowing() then does
            // nothing.
            m_owner->m_showing = this;
            break;
        }
        return true;
    }

private:
    FakeRewardedAds* m_owner;
};

FakeRewardedAds::FakeRewardedAds()
{
    RewardedAds::setShared(this);
}

FakeRewardedAds::~FakeRewardedAds()
{
    // Clears the shared client only if it is still this one, leaving a fake installed later in
    // place.
    if (RewardedAds::isShared(this))
        RewardedAds::setShared(nullptr);
}

void FakeRewardedAds::finishShowing(bool watchedToEnd)
{
    if (Ad* ad = m_showing) {
        // Cleared before end(), so a finishShowing() called again from inside end() finds nothing
        // to end.
        m_showing = nullptr;
        ad->end(watchedToEnd);
    }
}

void FakeRewardedAds::load(const QString& adUnitId, QObject* context, LoadCompletion done)
{
    m_loads.append(adUnitId);
    // The answer and reward are captured now, so setters called after load() do not change an
    // answer already scheduled.
    const bool succeeds = m_load == Load::Succeeds;
    const qint64 reward = m_reward;
    Animator::shared().after(context, m_loadSeconds, [=, this] {
        if (!done)
            return;
        if (succeeds)
            done(new Ad(this, adUnitId, reward, context), QString());
        else
            done(nullptr, QString::fromLatin1(loadError));
    });
}
