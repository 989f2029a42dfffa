#pragma once

#include "platform/services/RewardedAdAdapter.h"

/// The adapter of the game's own ads: every ad unit gets a house ad,
/// ready on the animation clock after the asked delay.
class HouseAdAdapter : public RewardedAdAdapter {
public:
    void fetch(const QString& adUnitId, qint64 rewardAmount, double delaySeconds, QObject* context,
               RewardedAds::LoadCompletion done) override;
};
