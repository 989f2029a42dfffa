#pragma once

#include <QPointer>
#include <QWidget>

class Screen;

/// The game's window: phone proportions (390 x 844 by default, resizable),
/// one root screen, and the screens presented over it.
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

    static constexpr QSize defaultSize{390, 844};

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<Screen> m_root;
};
