#include "ResumeVC.h"

#include "UIResumeView.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

ResumeVC::ResumeVC(QWidget* parent)
    : Screen(parent), view_overlay(new View(this)), view_resume(new UIResumeView(this))
{
    setObjectName(QStringLiteral("resume"));
    modalPresentationStyle = PresentationStyle::OverCurrentContext;
}

void ResumeVC::viewDidLoad()
{
    setupViews();
}

void ResumeVC::setupViews()
{
    view_overlay->setBackgroundColor(Color::hex(0x1B1E2B, 0.75));
    ui::setAlpha(view_overlay, 0);
    view_resume->raise();
    view_resume->onDidTappedHire = [this] {
        if (m_closing)
            return; // a hire is reported once
        if (onDidTappedHire)
            onDidTappedHire();
        hideCard();
    };
    view_resume->onDidTappedOther = [this] { hideCard(); };
    m_pan = Gestures::onPan(view_resume, [this](Gestures::State state, QPointF t) { swipeDown(state, t); });
}

void ResumeVC::viewWillAppear(bool)
{
    ui::animateAlpha(view_overlay, 1, fadeSeconds, {}, Curve::EaseInOut, fadeDelay);
}

QRect ResumeVC::cardFrame(qreal offset) const
{
    const int h = view_resume->heightFor(width());
    return {0, height() - h + qRound(offset), width(), h};
}

void ResumeVC::layoutSubviews()
{
    view_overlay->setGeometry(rect());
    if (m_closing)
        return; // the slide-down owns the card now
    view_resume->setGeometry(cardFrame(m_offset));
}

void ResumeVC::swipeDown(Gestures::State, const QPointF& translation)
{
    if (m_closing)
        return;
    const qreal y = translation.y();
    if (y < 0)
        return;
    if (y > closeDistance) {
        hideCard();
        return;
    }
    m_offset = y;
    view_resume->setGeometry(cardFrame(m_offset));
}

void ResumeVC::hideCard()
{
    if (m_closing)
        return;
    m_closing = true;
    // From here on nothing on the card answers: no second hire, no drag.
    delete m_pan;
    ui::setUserInteractionEnabled(view_resume, false);
    const QRect below = cardFrame(0).translated(0, view_resume->heightFor(width()));
    ui::animateAlpha(view_overlay, 0, closeSeconds, {}, Curve::EaseIn);
    ui::animateGeometry(
        view_resume, below, closeSeconds, [this](bool) { dismiss(true); }, Curve::EaseIn);
}
