#pragma once

#include "SceneNode.h"

/// The point of view of a scene: a view showing the scene centres on the
/// camera and zooms by 1 / its scale (a scale of 0.5 shows everything twice
/// as large). It draws nothing; put it in the scene and hand it to
/// Scene::setCamera().
class CameraNode : public SceneNode {
    Q_OBJECT
public:
    explicit CameraNode(const QString& name = {});
};
