#pragma once

#include "bank/RewardedVideos.h"

#include <QObject>
#include <QPointer>

class RewardedAdSlot;

/// The card choice's rewarded videos from the game's shared rewarded-ad
/// client (RewardedAds::shared), the one the card customisation loads from:
/// the house ads in the game, a fake in a test. A child of the screen the
/// videos play over, so nothing it reports outlives that screen.
class SharedRewardedVideos : public QObject, public RewardedVideos {
    Q_OBJECT
public:
    explicit SharedRewardedVideos(QWidget* screen);

    void load(const QString& adUnit, Loaded loaded) override;
    void show(QWidget* from, Shown shown) override;

private:
    QPointer<QWidget> m_screen;
    QPointer<RewardedAdSlot> m_slot;
    QString m_unit; // the slot's
    Loaded m_loaded;
    Shown m_shown;
};
