/*
 * Lays the mentor view and the passage panel over each other, each filling the whole view, and
 * fades them in and out for each passage. showPassage() checks whether the mentor speaks the
 * passage's text to decide whether the mentor shows. Answer taps from the panel are passed on
 * unchanged as didTapLink().
 */
#include "story/DialogsView.h"

#include "core/Level.h"
#include "core/Mentor.h"
#include "platform/ui/Views.h"
#include "story/RightCharacterView.h"
#include "story/UIMainContentView.h"

DialogsView::DialogsView(QWidget* parent)
    : QWidget(parent), m_right(new RightCharacterView(this)), m_content(new UIMainContentView(this))
{
    m_right->setObjectName(QStringLiteral("view_right"));
    m_content->setObjectName(QStringLiteral("view_content"));
    // Both start invisible, so nothing shows until the first passage arrives.
    ui::setAlpha(m_right, 0);
    ui::setAlpha(m_content, 0);
    setupViews();
}

void DialogsView::setupViews()
{
    // Signal-to-signal connection: the panel's index reaches the screen as it is.
    connect(m_content, &UIMainContentView::didTapLink, this, &DialogsView::didTapLink);
    // Only the panel, its tag and its answers take taps; everywhere else the
    // screen behind the story view gets them.
    ui::passTouchesThrough(this);
    // Only the panel's own active parts keep their taps; the rest of both children pass taps on
    // like this view does.
    ui::passTouchesThrough(m_content, this);
    ui::passTouchesThrough(m_right, this);
}

void DialogsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both children fill the whole view; the pass-through set up above decides which areas take
    // taps.
    m_right->setGeometry(rect());
    m_content->setGeometry(rect());
}

void DialogsView::showPassage(const Level& level, const std::optional<QString>& company)
{
    if (Mentor::speaks(level.text)) {
        // The scene is set before the character is shown and before either view fades in.
        m_right->presentScene();
        m_right->showCharacter(0.5);
        m_content->showPassage(level, company);
        ui::animateAlpha(m_content, 1, 0.3);
        ui::animateAlpha(m_right, 1, 0.3);
    } else {
        // For a passage the mentor does not speak, the mentor fades out and leaves while the panel
        // fades in with the new passage.
        ui::animateAlpha(m_right, 0, 0.3);
        m_right->hideCharacter(0.5);
        m_content->showPassage(level, company);
        ui::animateAlpha(m_content, 1, 0.3);
    }
}

void DialogsView::hidePassage()
{
    ui::animateAlpha(m_right, 0, 0.3);
    m_right->hideCharacter(0.5);
    ui::animateAlpha(m_content, 0, 0.3);
    // The panel is emptied as its fade-out starts, not after it ends.
    m_content->clearPassage();
}

void DialogsView::setAnswersEnabled(bool enabled)
{
    m_content->setAnswersEnabled(enabled);
}
