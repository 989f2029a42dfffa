#pragma once

#include "platform/ui/View.h"

class ImageView;
class QKeyEvent;
class Label;
class UIDefaultButton;

/// The house ad as the player sees it: a panel over the whole window with
/// the bank's picture and pitch, a countdown to the reward and a close
/// button that works at any moment. It follows the window's size, takes
/// every tap that lands on it, and reports; it decides nothing.
///
/// Children, by object name: "imageView_art", "label_title",
/// "label_subtitle", "label_countdown", "button_close".
class HouseAdPanel : public View {
    Q_OBJECT
public:
    /// Covers `window` at once and starts counting down.
    explicit HouseAdPanel(QWidget* window);

    int secondsLeft() const { return m_secondsLeft; }
    QString countdownText() const;

    /// Goes at once, leaving its picture to fade out over the window; until
    /// it has, taps on the window are held, so that the next click of a
    /// double click on the close button cannot land on what the ad covered.
    void leave();

    static constexpr int countdownSeconds = 5;
    static constexpr double fadeOutSeconds = 0.25;

Q_SIGNALS:
    /// The countdown has reached its end: the ad was watched.
    void watched();
    /// The close button was tapped, or Esc pressed.
    void closeTapped();

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watchedObject, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Closes the ad on Esc; whether it did.
    bool closeOnEscape(QKeyEvent* event);
    void tick();

    int m_secondsLeft = countdownSeconds;
    ImageView* m_art;
    Label* m_title;
    Label* m_subtitle;
    Label* m_countdown;
    UIDefaultButton* m_close;
};
