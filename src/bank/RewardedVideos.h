#pragma once

#include <QString>

#include <functional>

class QWidget;

/// Where the card choice gets its rewarded videos: one video loaded at a
/// time, then shown over a screen. The game's shared client
/// (SharedRewardedVideos) and the tests' fake both sit behind it; the screen that uses one never assumes when
/// (or whether) a callback comes, and drops those that arrive after it is
/// gone.
class RewardedVideos {
public:
    virtual ~RewardedVideos() = default;

    /// `error` is empty when a video is loaded and ready to show.
    using Loaded = std::function<void(const QString& error)>;
    /// Loads one video of `adUnit`. `loaded` runs once, on the main thread,
    /// not before `load` returns.
    virtual void load(const QString& adUnit, Loaded loaded) = 0;

    struct Shown {
        /// The player earned `amount` (before `closed`).
        std::function<void(qint64 amount)> reward;
        /// The video was watched and closed.
        std::function<void()> closed;
        /// The video could not be shown; neither of the others runs.
        std::function<void(const QString& error)> failed;
    };
    /// Shows the loaded video over `from`; it is used up.
    virtual void show(QWidget* from, Shown shown) = 0;
};
