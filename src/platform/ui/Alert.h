#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Screen;

/// One button of an alert.
struct AlertAction {
    enum class Style { Default, Cancel, Destructive };
    QString title;
    Style style = Style::Default;
    std::function<void()> handler;
};

/// Shows an alert over whatever screen is on top. It does not block: the
/// call returns at once, and a tap on one of its buttons closes it and runs
/// that button's handler. On the keyboard, Esc picks the cancel button (or
/// the only one) and Return the one drawn emphasised: the cancel button when
/// the alert has one, else the one action of the default style; with two
/// such buttons Return presses nothing.
class Alert {
public:
    enum class Style { Alert, ActionSheet };

    /// With no actions the alert has one: the localised "Ok" (a missing
    /// string-table entry reads "Ok"), which only closes it. Returns the
    /// alert's screen, or nullptr when there is no screen to show it on.
    static Screen* show(const std::optional<QString>& title, const std::optional<QString>& message,
                        const std::optional<QList<AlertAction>>& actions = std::nullopt,
                        Style style = Style::Alert);
    /// Changes the message of an alert that show() returned while it is up,
    /// for a newer word on the same matter; its buttons stay as they were.
    /// False when `alert` is no alert.
    static bool setMessage(Screen* alert, const QString& message);
};
