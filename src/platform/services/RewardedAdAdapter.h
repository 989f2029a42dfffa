#pragma once

#include "RewardedAds.h"

/// The source of a rewarded-ad client's ads. The client decides whether an
/// ad may be loaded at all; the adapter makes it (the game's own is the
/// house adapter of the bank, handed to the client at launch).
class RewardedAdAdapter {
public:
    virtual ~RewardedAdAdapter() = default;

    /// Makes one ad for `adUnitId` earning `rewardAmount`, ready after
    /// `delaySeconds`, a child of `context`. `done` runs once, later; never
    /// once `context` is gone.
    virtual void fetch(const QString& adUnitId, qint64 rewardAmount, double delaySeconds, QObject* context,
                       RewardedAds::LoadCompletion done) = 0;
};
