#pragma once

#include "platform/ui/scene/Scene.h"

/// The mentor's scene (scene file "ZavScene"): Zav, drawn on a transparent
/// background over whatever screen shows the story.
class ZavScene : public Scene {
    Q_OBJECT
public:
    explicit ZavScene(QObject* parent = nullptr);

    void didMove(SceneView* view) override;
};
