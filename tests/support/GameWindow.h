#pragma once

#include "TestSupport.h"

#include <QHash>
#include <QString>

#include <memory>

class Game;
class NavigationController;
class Navigator;
class Screen;
class Window;
class QWidget;

/// The game window with a screen on top, for the tests of screens.
///
/// Made once per test suite (in initTestCase), it sets the stage the way
/// the game does: a temporary saved game, the manual animation clock, the
/// bundled fonts, an English locale, and a story and string table of the
/// suite's own. Per test function, `open()` shows a fresh window whose
/// navigation stack holds a blank root screen, over an empty saved game, and
/// `close()` takes it down with everything it animated. Its game and the
/// navigator the screens ask for the top-up screen are the game's own.
class GameWindow {
public:
    /// `story`: a JSON array of passages; `strings`: the string table (the
    /// bundled one when empty).
    GameWindow(const char* story, const QHash<QString, QString>& strings = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// A fresh window over an empty saved game (call in init()).
    void open();
    /// A fresh window over the saved game as it is: what a relaunch sees.
    void reopen();
    /// Takes the window down (call in cleanup()), and runs whatever it left
    /// on the clock to its end unless asked not to (to see what is left).
    void close(bool settleClock = true);

    Window* window() const { return m_window.get(); }
    NavigationController* navigation() const { return m_nav; }
    Game& game() const { return *m_game; }
    Navigator& navigator() const { return *m_navigator; }
    QString dataPath() const { return m_data.path(); }

    /// Pushes a screen onto the stack, without a slide, and lets it settle.
    void push(Screen* screen);
    /// The screen the player sees: the stack's top, or what it presents.
    Screen* top() const;

    /// A tap in the middle of a widget, delivered through the window; fails
    /// the test when the widget is not shown or something lies over it.
    void tap(QWidget* target) const;

private:
    TempDataDir m_data;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Game> m_game;
    std::unique_ptr<Navigator> m_navigator;
    NavigationController* m_nav = nullptr;
};
