#include "NoticeBoard.h"

#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

NoticeBoard& NoticeBoard::shared()
{
    static NoticeBoard board;
    return board;
}

void NoticeBoard::post(const SaveNotice& notice)
{
    // The alert up says the newest of its cause: "could not save" after a
    // "progress is safe" the player has not read yet is what is true now.
    if (m_alert && m_shown && m_shown->cause == notice.cause && Alert::setMessage(m_alert, notice.text)) {
        m_shown = notice;
        return;
    }
    const auto sameCause = [&notice](const SaveNotice& waiting) { return waiting.cause == notice.cause; };
    if (const auto it = std::find_if(m_waiting.begin(), m_waiting.end(), sameCause); it != m_waiting.end())
        *it = notice; // it says what the one not yet read would have said
    else
        m_waiting.append(notice);
    showNext();
}

void NoticeBoard::showNext()
{
    if (m_alert || m_waiting.isEmpty())
        return;
    Window* window = Window::shared();
    if (!window || !window->topMostScreen())
        return; // shown with the next notice, or once a screen is there
    const SaveNotice notice = m_waiting.takeFirst();
    m_shown = notice;
    const QString title =
        Strings::localized(QStringLiteral("savedGame_notice_title"), QStringLiteral("Your saved game"));
    const AlertAction ok{Strings::localized(QStringLiteral("Ok"), QStringLiteral("Ok")), AlertAction::Style::Default,
                         [this] { m_shown.reset(); }};
    m_alert = Alert::show(title, notice.text, QList<AlertAction>{ok});
    if (!m_alert) {
        m_shown.reset();
        m_waiting.prepend(notice);
        return;
    }
    // The next one follows once this one is gone. One taken away unread
    // with the screen under it is shown again over the screen that took
    // its place, once that one is there.
    connect(m_alert, &QObject::destroyed, this, [this] {
        if (m_shown) {
            const SaveNotice unread = *std::exchange(m_shown, std::nullopt);
            // Unless a newer one of its cause waits, which says what it said.
            const bool superseded = std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&unread](const SaveNotice& n) {
                return n.cause == unread.cause;
            });
            if (!superseded) {
                qCInfo(lcApp) << "a notice for the player was taken away unread; showing it again";
                m_waiting.prepend(unread);
            }
        }
        QMetaObject::invokeMethod(this, &NoticeBoard::showNext, Qt::QueuedConnection);
    });
}
