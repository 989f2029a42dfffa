/*
 * Presents a résumé card over the current screen on a dimmed backdrop that fades in. The card
 * rests at the bottom and can be dragged downward. A hire tap, the other button, Esc or a long
 * enough drag all lead to hideCard(). hideCard() sets m_closing, removes the pan gesture, blocks
 * input, and slides the card below the bottom edge before the screen dismisses itself. Every
 * handler checks m_closing first, so the close sequence runs only once.
 */
#include "ResumeVC.h"

#include "UIResumeView.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

#include <QKeyEvent>

ResumeVC::ResumeVC(const Resume& resume, QWidget* parent)
    : Screen(parent), m_resume(resume), m_overlay(new View(this)), m_card(new UIResumeView(this))
{
    setObjectName(QStringLiteral("resume"));
    m_overlay->setObjectName(QStringLiteral("view_overlay"));
    modalPresentationStyle = PresentationStyle::OverCurrentContext;
    m_card->configure(m_resume);
}

void ResumeVC::viewDidLoad()
{
    setupViews();
}

void ResumeVC::setupViews()
{
    m_overlay->setBackgroundColor(Color::hex(0x1B1E2B, 0.75));
    // The backdrop starts fully transparent; viewWillAppear fades it in after fadeDelay.
    ui::setAlpha(m_overlay, 0);
    m_card->raise();
    connect(m_card, &UIResumeView::didTapHire, this, [this] {
        // hideCard() sets m_closing, so only the first hire tap is emitted.
        if (m_closing)
            return; // a hire is reported once
        Q_EMIT didTapHire();
        hideCard();
    });
    connect(m_card, &UIResumeView::didTapOther, this, &ResumeVC::hideCard);
    m_pan = Gestures::onPan(m_card, [this](Gestures::State state, QPointF t) { swipeDown(state, t); });
}

void ResumeVC::viewWillAppear(bool)
{
    ui::animateAlpha(m_overlay, 1, fadeSeconds, {}, Curve::EaseInOut, fadeDelay);
}

QRect ResumeVC::cardFrame(qreal offset) const
{
    const int h = m_card->heightFor(width());
    // The card's bottom meets the screen's bottom, pushed down by offset. For example, height 800,
    // card 500 and offset 30 give y = 330.
    return {0, height() - h + qRound(offset), width(), h};
}

void ResumeVC::layoutSubviews()
{
    m_overlay->setGeometry(rect());
    // Skips the card during closing, so a relayout does not snap the card back mid-animation.
    if (m_closing)
        return; // the slide-down owns the card now
    m_card->setGeometry(cardFrame(m_offset));
}

void ResumeVC::swipeDown(Gestures::State, const QPointF& translation)
{
    if (m_closing)
        return;
    const qreal y = translation.y();
    // An upward drag is ignored, so the card never rises above its resting place.
    if (y < 0)
        return;
    if (y > closeDistance) {
        hideCard();
        return;
    }
    m_offset = y;
    m_card->setGeometry(cardFrame(m_offset));
}

void ResumeVC::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the card as its other-options button does (the card has
    // no back button for the window's Esc to press).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hideCard();
        event->accept();
        return;
    }
    Screen::keyPressEvent(event);
}

void ResumeVC::hideCard()
{
    if (m_closing)
        return;
    m_closing = true;
    // From here on nothing on the card answers: no second hire, no drag.
    delete m_pan;
    ui::setUserInteractionEnabled(m_card, false);
    // The resting frame moved down by its own height, which puts its top exactly at the screen's
    // bottom edge.
    const QRect below = cardFrame(0).translated(0, m_card->heightFor(width()));
    ui::animateAlpha(m_overlay, 0, closeSeconds, {}, Curve::EaseIn);
    ui::animateGeometry(
        m_card, below, closeSeconds, [this](bool) { dismiss(true); }, Curve::EaseIn);
}
