/*
 * Keeps one process-wide pointer to the registered ad source. shared() returns that source, or,
 * when none is set, a fallback that fails every load on the next turn. The slot does not own what
 * it points to.
 */
#include "RewardedAds.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace {

/// What screens get before the app has started its client.
class NoRewardedAds : public RewardedAds {
public:
    void load(const QString&, QObject* context, LoadCompletion done) override
    {
        if (!context)
            return;
        QTimer::singleShot(0, context, [done = std::move(done)] {
            if (done)
                done(nullptr, QStringLiteral("rewarded ads are not running"));
        });
    }
};

RewardedAds*& slot()
{
    // A non-owning pointer, null until setShared() is called.
    static RewardedAds* ads = nullptr;
    return ads;
}

} // namespace

RewardedAds& RewardedAds::shared()
{
    static NoRewardedAds none;
    return slot() ? *slot() : none;
}

void RewardedAds::setShared(RewardedAds* ads)
{
    slot() = ads;
}

bool RewardedAds::isShared(const RewardedAds* ads)
{
    // Null never counts as shared, even while the slot is empty.
    return ads && slot() == ads;
}
