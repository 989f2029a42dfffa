/*
 * Hosts the mentor's scene in a transparent scene view that starts pushed one screen width to the
 * right and slides in or out by animating that transform. The scene is loaded on the first resize
 * or presentScene call and reused afterwards.
 */
#include "story/RightCharacterView.h"

#include "platform/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Views.h"
#include "platform/ui/scene/SceneView.h"
#include "story/ZavScene.h"

RightCharacterView::RightCharacterView(QWidget* parent) : QWidget(parent), m_character(new SceneView(this))
{
    m_character->setObjectName(QStringLiteral("view_character"));
    m_character->setAllowsTransparency(true);
    // It starts just beyond the right edge of the screen.
    ui::setTransform(m_character, QTransform::fromTranslate(Screen::mainScreenSize().width(), 0));
}

void RightCharacterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_character->setGeometry(rect());
    // While loading keeps failing, each resize tries again, since m_scene stays null.
    if (!m_scene)
        presentScene();
}

void RightCharacterView::presentScene()
{
    if (!m_scene) {
        auto* scene = new ZavScene(this);
        if (!scene->load(QStringLiteral("ZavScene"))) {
            qCWarning(lcUi) << "the mentor's scene could not be loaded; the mentor stays away";
            // The failed scene is deleted rather than kept, so the next call starts a fresh load.
            delete scene;
            return;
        }
        scene->setObjectName(QStringLiteral("scene_outfit"));
        m_scene = scene;
    }
    m_character->setScaleMode(SceneView::ScaleMode::AspectFill);
    // Repeated calls leave an already presented scene in place.
    if (m_character->presentedScene() != m_scene)
        m_character->presentScene(m_scene);
}

void RightCharacterView::showCharacter(double seconds)
{
    ui::animateTransform(m_character, QTransform(), seconds);
}

void RightCharacterView::hideCharacter(double seconds)
{
    ui::animateTransform(m_character, QTransform::fromTranslate(Screen::mainScreenSize().width(), 0),
                         seconds);
}

bool RightCharacterView::isCharacterShown() const
{
    // Shown means no offset at all: only the identity transform counts.
    return ui::transform(m_character).isIdentity();
}
