#pragma once

#include "platform/services/RewardedAd.h"
#include "platform/services/RewardedAds.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

/// A screen's rewarded ad: loads one at a time, holds at most one ready ad
/// and shows it when the player asks. What the ad reports is passed on
/// through the slot's own signals, which come from a child of the screen,
/// so nothing reaches a screen that has gone.
///
/// A second ask while an ad loads or shows starts nothing more: load()
/// then does nothing, and show() says why it did not show one.
class RewardedAdSlot : public QObject {
    Q_OBJECT
public:
    /// A child of `screen`, loading for `adUnitId` from the shared client.
    RewardedAdSlot(QString adUnitId, QWidget* screen);

    /// Starts loading an ad, unless one is loading, ready or showing.
    void load();

    enum class Show {
        Started,  // handed the screen: what the ad says follows through the
                  // signals, possibly before show() returns
        NotReady, // no ad has loaded (yet, or the load failed)
        Busy,     // an ad is on screen already
    };
    /// Shows the ready ad over the screen. Once shown, an ad is spent.
    Show show();

    bool isLoading() const { return m_loading; }
    bool isReady() const { return m_ad && m_ad->state() == RewardedAd::State::Ready; }
    bool isShowing() const { return m_ad && m_ad->state() == RewardedAd::State::Showing; }

Q_SIGNALS:
    void loaded();
    void failedToLoad(const QString& error);
    /// The player watched to the end; always before closed().
    void rewarded(qint64 amount);
    void closed();
    void failedToPresent(const QString& error);

private:
    void take(RewardedAd* ad);

    QString m_adUnitId;
    QPointer<QWidget> m_screen;
    QPointer<RewardedAd> m_ad;
    bool m_loading = false;
};
