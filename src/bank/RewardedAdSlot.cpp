/*
 * Keeps one rewarded ad for a screen. load() asks the shared client once and hands a loaded ad to
 * take(), which adopts it and relays its signals. Closing or failing to present drops the ad, so
 * the next load() fetches a new one.
 */
#include "bank/RewardedAdSlot.h"

#include "platform/Log.h"

RewardedAdSlot::RewardedAdSlot(QString adUnitId, QWidget* screen)
    : QObject(screen), m_adUnitId(std::move(adUnitId)), m_screen(screen)
{
}

void RewardedAdSlot::load()
{
    // At most one load runs, and no load starts while an ad is held, whether ready or showing.
    if (m_loading || m_ad)
        return;
    m_loading = true;
    RewardedAds::shared().load(m_adUnitId, this, [this](RewardedAd* ad, const QString& error) {
        m_loading = false;
        if (!ad) {
            qCInfo(lcServices).noquote() << "rewarded ad failed to load:" << error;
            Q_EMIT failedToLoad(error);
            return;
        }
        take(ad);
        Q_EMIT loaded();
    });
}

void RewardedAdSlot::take(RewardedAd* ad)
{
    // The ad lives as long as the slot does, whoever loaded it for whom.
    ad->setParent(this);
    // The ad is held through a QPointer, which becomes null if the ad is destroyed elsewhere.
    m_ad = ad;
    connect(ad, &RewardedAd::rewarded, this, &RewardedAdSlot::rewarded);
    connect(ad, &RewardedAd::closed, this, [this, ad] {
        // Spent: the next load() brings a fresh one.
        if (m_ad == ad)
            m_ad = nullptr;
        ad->deleteLater();
        Q_EMIT closed();
    });
    connect(ad, &RewardedAd::failedToPresent, this, [this, ad](const QString& error) {
        if (m_ad == ad)
            m_ad = nullptr;
        ad->deleteLater();
        Q_EMIT failedToPresent(error);
    });
}

RewardedAdSlot::Show RewardedAdSlot::show()
{
    if (isShowing())
        return Show::Busy;
    if (!isReady())
        return Show::NotReady;
    // Showing needs a ready ad and none on screen, which is what the two checks above ensure.
    m_ad->present(m_screen);
    return Show::Started;
}
