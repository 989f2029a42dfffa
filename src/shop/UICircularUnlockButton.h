#pragma once

#include "platform/ui/Button.h"

class ImageView;
class Label;
class View;

/// The large rounded button at the foot of every product card, in three
/// looks: the offer (blue, with the title its card sets), purchased (green,
/// with a tick and the localised "purchased") and unavailable (grey, with the
/// localised "unavailable"). A gradient face lies on a darker base that shows
/// as a 3-point lip below it; pressed, the base rises level with the face and
/// the button looks pushed in. A tap is clicked().
///
/// The owning card sets the two flags and applies them with setPurchased()
/// or setUnavailable(); the button never switches its own taps on or off.
/// Children, by object name: "view_background" (the base), "view_main" (the
/// face), "imageView_icon" (the tick), "label_title".
class UICircularUnlockButton : public Button {
    Q_OBJECT
public:
    explicit UICircularUnlockButton(QWidget* parent = nullptr);

    bool isPurchased() const { return m_purchased; }
    void setIsPurchased(bool purchased) { m_purchased = purchased; }
    bool isLocked() const { return m_locked; }
    void setIsLocked(bool locked) { m_locked = locked; }

    /// Applies `isPurchased`: the purchased look, or back to the offer's
    /// colours (the title stays until the card sets one).
    void setPurchased();
    /// Applies `isLocked`: the unavailable look; without it, setPurchased().
    void setUnavailable();

    void setTitle(const QString& title);
    QString title() const;
    /// The face's two gradient colours, top first.
    QList<QColor> faceColors() const;

    static constexpr int lip = 3;
    static constexpr double pressSeconds = 0.2;

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupLayout();
    /// Recolours the face and lays the content out again.
    void layoutFace();

    bool m_purchased = false;
    bool m_locked = false;
    View* m_background;
    View* m_main;
    ImageView* m_icon;
    Label* m_title;
    int m_baseBottomInset = 0;
};
