/*
 * Makes the scene's background transparent and lets the view it moves into show through.
 */
#include "story/ZavScene.h"

#include "platform/ui/scene/SceneView.h"

ZavScene::ZavScene(QObject* parent) : Scene(QSizeF(), parent) {}

void ZavScene::didMove(SceneView* view)
{
    Scene::didMove(view);
    setBackgroundColor(Qt::transparent);
    if (view)
        view->setAllowsTransparency(true);
}
