#pragma once

#include <QString>
#include <QVariantMap>

/// What the bank decides without a screen.
///
/// The top-up screen moves no story and changes no balance: all it leaves
/// behind is the event saying why it was opened.
class BankRules {
public:
    struct Event {
        QString name;
        QVariantMap properties;
    };

    /// The event of a top-up screen being opened: "Not Enough Money" for a
    /// step the player could not afford, "Top Up" otherwise. `money` is the
    /// money shown (`money` + `purchasedMoney`, saturating; it may be
    /// negative) and `level` the story reader's `current`, not the passage the
    /// player is on.
    static Event topUpEvent(bool insufficientFunds);
    /// Logs that event.
    static void logTopUpOpened(bool insufficientFunds);
};
