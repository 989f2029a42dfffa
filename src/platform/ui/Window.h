#pragma once

#include <QPointer>
#include <QWidget>

class Screen;

/// The game's window: phone proportions (390 x 844 by default), one root
/// screen, and the screens presented over it. On a desktop it is the stage
/// of a WindowFrame, which scales it to whatever size the player gives it.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    /// The window the game shows (the one made last), or nullptr.
    static Window* shared();

    /// Replaces the root screen at once; the old one is deleted with
    /// everything it presents.
    void setRootScreen(Screen* screen);
    Screen* rootScreen() const { return m_root; }
    /// The screen on top of everything (see Screen::topMost).
    Screen* topMostScreen() const;

    /// What Esc does: whatever the screen on top does with Esc itself, or
    /// else a tap on its back control (back, home, an alert's cancel or only
    /// button). False when the screen has none (the main menu).
    bool goBack();

    static constexpr QSize defaultSize{390, 844};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<Screen> m_root;
};
