#pragma once

#include "platform/services/RewardedAd.h"

#include <QPointer>

class HouseAdPanel;

/// The game's own rewarded ad: the bank's panel over the whole window. The
/// reward comes when its countdown ends; closing it earlier earns nothing.
class HouseAd : public RewardedAd {
    Q_OBJECT
public:
    using RewardedAd::RewardedAd;
    ~HouseAd() override;

protected:
    bool show(QWidget* from, QString* error) override;

private:
    QPointer<HouseAdPanel> m_panel;
};
