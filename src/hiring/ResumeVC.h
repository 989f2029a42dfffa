#pragma once

#include "core/Resume.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Screen.h"

#include <QPointer>

class UIResumeView;
class View;

/// The résumé card screen, presented over the hiring screen: a dimmed
/// backdrop that fades in and the card at the bottom.
///
/// The card reports its hire tap once and then closes; the other-options
/// button, a downward drag of more than 50 points and Esc close it too. Closing
/// is one way: from its start the card takes no more taps or drags, and when
/// the slide-down ends, however it ends, the screen dismisses itself, so it
/// can never linger as an invisible layer over the hiring screen.
///
/// Children, by object name: "view_overlay" (the backdrop) and the card
/// "view_resume" (UIResumeView).
class ResumeVC : public Screen {
    Q_OBJECT
public:
    explicit ResumeVC(const Resume& resume, QWidget* parent = nullptr);

    const Resume& resume() const { return m_resume; }

    /// The card's drag: it follows the finger down to 50 points, closes
    /// beyond that, and never rises above its resting place.
    void swipeDown(Gestures::State state, const QPointF& translation);
    void hideCard();

    bool isClosing() const { return m_closing; }
    /// How far the card has been dragged down from its resting place.
    qreal dragOffset() const { return m_offset; }

    static constexpr qreal closeDistance = 50;
    static constexpr double fadeDelay = 0.3;
    static constexpr double fadeSeconds = 0.3;
    static constexpr double closeSeconds = 0.3;

Q_SIGNALS:
    void didTapHire();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void layoutSubviews() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupViews();
    QRect cardFrame(qreal offset) const;

    const Resume m_resume;
    View* m_overlay;
    UIResumeView* m_card;
    QPointer<QObject> m_pan;
    qreal m_offset = 0;
    bool m_closing = false;
};
