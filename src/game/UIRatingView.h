#pragma once

#include <QList>
#include <QWidget>

class ImageView;
class Label;
class QAbstractButton;
class View;

/// The full-screen pop-up that asks for a rating of one to five stars. It
/// has no close button: once shown it stays until a star is tapped, then
/// leaves on its own two seconds later, or until the player presses Esc,
/// which closes it at once without a rating.
class UIRatingView : public QWidget {
    Q_OBJECT
public:
    explicit UIRatingView(QWidget* parent = nullptr);

    /// The pop-up's shown state (the caller animates it in); from then on it
    /// takes every tap.
    void animateIn(double seconds);
    void button_star_tapped(int stars);
    /// Stops taking taps and leaves 2.0 s later.
    void dismiss();
    void animateOut();
    /// Leaves at once, rated or not (Esc); nothing more once it is leaving.
    void closeWithoutRating();

    /// The app's own icon, shown on the card.
    static QString appIcon() { return QStringLiteral("images_app_icon"); }

Q_SIGNALS:
    /// A star was tapped: the rating, one to five.
    void didRate(int stars);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* label = nullptr;
    QList<QAbstractButton*> buttons;
    bool m_leaving = false;
    void setupViews();

    // Children, by object name: "view_overlay", "view_background",
    // "imageView_icon".
    View* view_overlay;
    View* view_background;
    ImageView* imageView_icon;
};
