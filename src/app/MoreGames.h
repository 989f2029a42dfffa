#pragma once

#include <QList>
#include <QString>

/// One of our other games the other-games screen advertises: its texts,
/// its picture, the event logged when its store page opens, and the setting
/// that holds that page's address.
class MoreGames {
public:
    enum Game { tidewell, marrowick, sunfallow };

    /// Implicit, so that a plain `MoreGames::tidewell` is a game.
    MoreGames(Game game) : m_game(game) {}

    Game game() const { return m_game; }
    bool operator==(const MoreGames& other) const = default;

    /// The order the screen lists them in.
    static QList<MoreGames> listed();

    /// "tidewell", "marrowick", "sunfallow": the stem of every key below.
    QString identifier() const;
    QString title() const;
    QString subtitle() const;
    QString imageName() const;
    QString eventName() const;
    /// The store page from the settings; empty when none is configured.
    QString storeAddress() const;

private:
    Game m_game;
};
