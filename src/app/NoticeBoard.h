#pragma once

#include "platform/SaveNotices.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class Screen;

/// Shows what the saved game tells the player, one alert at a time, over
/// whatever screen is on top.
///
/// A notice stays until the player has read it: an alert taken away with
/// the screen under it (the menu made anew, a screen popped in the middle
/// of its slide) comes back over the next one. A newer notice of the cause
/// of the one up takes its place in the alert; notices of other causes wait,
/// and a newer one of the cause of one still waiting takes its place, so the
/// player always reads the newest of a cause, and a sync tool that moves a
/// file over the saved game every two seconds gives the player one alert,
/// not sixty.
class NoticeBoard : public QObject {
    Q_OBJECT
public:
    static NoticeBoard& shared();

    void post(const SaveNotice& notice);
    /// Shows what waits, now that a screen is there to show it over.
    void showWaiting() { showNext(); }

    /// The notice on screen, and those waiting (tests).
    std::optional<SaveNotice> shown() const { return m_shown; }
    const QList<SaveNotice>& waiting() const { return m_waiting; }

private:
    NoticeBoard() = default;
    /// Shows the next waiting notice, when none is up and a screen is there.
    void showNext();

    QList<SaveNotice> m_waiting;
    std::optional<SaveNotice> m_shown;
    QPointer<Screen> m_alert;
};
