#include "bank/SharedRewardedVideos.h"

#include "bank/RewardedAdSlot.h"
#include "platform/ui/Animator.h"

#include <QWidget>

SharedRewardedVideos::SharedRewardedVideos(QWidget* screen) : QObject(screen), m_screen(screen) {}

void SharedRewardedVideos::load(const QString& adUnit, Loaded loaded)
{
    m_loaded = std::move(loaded);
    // A slot loads for one ad unit: another unit gets a slot of its own.
    if (m_slot && m_unit != adUnit) {
        delete m_slot.data();
        m_slot = nullptr;
    }
    if (!m_slot) {
        m_slot = new RewardedAdSlot(adUnit, m_screen);
        m_slot->setParent(this);
        m_unit = adUnit;
        const auto answer = [this](const QString& error) {
            if (Loaded done = std::exchange(m_loaded, {}))
                done(error);
        };
        connect(m_slot, &RewardedAdSlot::loaded, this, [answer] { answer(QString()); });
        connect(m_slot, &RewardedAdSlot::failedToLoad, this, answer);
        connect(m_slot, &RewardedAdSlot::rewarded, this, [this](qint64 amount) {
            if (m_shown.reward)
                m_shown.reward(amount);
        });
        connect(m_slot, &RewardedAdSlot::closed, this, [this] {
            const Shown shown = std::exchange(m_shown, {});
            if (shown.closed)
                shown.closed();
        });
        connect(m_slot, &RewardedAdSlot::failedToPresent, this, [this](const QString& error) {
            const Shown shown = std::exchange(m_shown, {});
            if (shown.failed)
                shown.failed(error);
        });
    }
    if (m_slot->isReady()) {
        // One is waiting already; it is said on the next turn, never
        // before load() returns.
        Animator::shared().after(this, 0, [this] {
            if (Loaded done = std::exchange(m_loaded, {}))
                done(QString());
        });
        return;
    }
    m_slot->load(); // does nothing while one loads: its answer comes all the same
}

void SharedRewardedVideos::show(QWidget*, Shown shown)
{
    // The slot shows over the screen it was made for, which is `from`.
    if (!m_slot) {
        if (shown.failed)
            shown.failed(QStringLiteral("no video was loaded"));
        return;
    }
    m_shown = std::move(shown);
    switch (m_slot->show()) {
    case RewardedAdSlot::Show::Started:
        return;
    case RewardedAdSlot::Show::NotReady:
    case RewardedAdSlot::Show::Busy: {
        const Shown failed = std::exchange(m_shown, {});
        if (failed.failed)
            failed.failed(QStringLiteral("no video is ready"));
        return;
    }
    }
}
