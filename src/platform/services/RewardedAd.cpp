#include "RewardedAd.h"

#include "platform/Log.h"

void RewardedAd::present(QWidget*, const RewardHandler&)
{
    const QString error = QStringLiteral("house ads are not available yet");
    qCInfo(lcServices).noquote() << "rewarded ad not presented:" << error;
    if (m_failed)
        m_failed(error);
}
