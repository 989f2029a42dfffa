#pragma once

#include <QList>
#include <QWidget>

class ImageView;
class Label;
class QAbstractButton;
class View;

/// The full-screen pop-up that asks for a rating of one to five stars. It
/// has no close control: once shown it stays until a star is tapped, then
/// leaves on its own two seconds later.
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
    void setupViews();

    // Children, by object name: "view_overlay", "view_background",
    // "imageView_icon".
    View* view_overlay;
    View* view_background;
    ImageView* imageView_icon;
};
