#include "story/RightCharacterView.h"

#include "story/ZavScene.h"
#include "platform/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Views.h"
#include "platform/ui/scene/SceneView.h"

RightCharacterView::RightCharacterView(QWidget* parent) : QWidget(parent), view_character(new SceneView(this))
{
    view_character->setAllowsTransparency(true);
    // It starts just beyond the right edge of the screen.
    ui::setTransform(view_character, QTransform::fromTranslate(Screen::mainScreenSize().width(), 0));
}

void RightCharacterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view_character->setGeometry(rect());
    if (!scene_outfit)
        presentScene();
}

void RightCharacterView::presentScene()
{
    if (!scene_outfit) {
        auto* scene = new ZavScene(this);
        if (!scene->load(QStringLiteral("ZavScene"))) {
            qCWarning(lcUi) << "the mentor's scene could not be loaded; the mentor stays away";
            delete scene;
            return;
        }
        scene_outfit = scene;
    }
    view_character->setScaleMode(SceneView::ScaleMode::AspectFill);
    if (view_character->presentedScene() != scene_outfit)
        view_character->presentScene(scene_outfit);
}

void RightCharacterView::showCharacter(double seconds)
{
    ui::animateTransform(view_character, QTransform(), seconds);
}

void RightCharacterView::hideCharacter(double seconds)
{
    ui::animateTransform(view_character, QTransform::fromTranslate(Screen::mainScreenSize().width(), 0), seconds);
}

bool RightCharacterView::isCharacterShown() const
{
    return ui::transform(view_character).isIdentity();
}
