#pragma once

/// Decides which screen the app shows once launch is over. The remote
/// configuration's router calls it when its fetch cycle ends.
class AppManager {
public:
    static AppManager& shared();

    /// Replaces whatever the window shows (the loading screen) with a
    /// navigation stack holding a new main menu, at once.
    void showFirstScreen();

private:
    AppManager() = default;
};
