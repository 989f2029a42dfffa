#pragma once

#include <QString>

#include <functional>

class QObject;
class RewardedAd;

/// Where screens get rewarded ads: the game's client (RewardedAdClient)
/// once the app has started it, or a fake that a test puts in its place.
class RewardedAds {
public:
    /// An ad (a child of the load's context), or nullptr and why not.
    using LoadCompletion = std::function<void(RewardedAd* ad, const QString& error)>;

    virtual ~RewardedAds() = default;

    /// Loads one ad for `adUnitId`. `done` runs once, later (never before
    /// load() returns), with the ad or an error; it never runs once
    /// `context` is gone.
    virtual void load(const QString& adUnitId, QObject* context, LoadCompletion done) = 0;

    /// The client screens use. Until one is set, every load fails.
    static RewardedAds& shared();
    /// Puts `ads` in place (nullptr: none); the caller keeps it alive
    /// while it is set.
    static void setShared(RewardedAds* ads);
    static bool isShared(const RewardedAds* ads);
};
