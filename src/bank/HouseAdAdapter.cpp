#include "bank/HouseAdAdapter.h"

#include "bank/HouseAd.h"
#include "platform/ui/Animator.h"

void HouseAdAdapter::fetch(const QString& adUnitId, qint64 rewardAmount, double delaySeconds,
                           QObject* context, RewardedAds::LoadCompletion done)
{
    // Owned by the context: a screen that has gone hears nothing.
    Animator::shared().after(context, delaySeconds, [=] {
        auto* ad = new HouseAd(adUnitId, rewardAmount, context);
        if (done)
            done(ad, QString());
    });
}
