# The scene runtime: sprite scenes (nodes, actions, camera, scene files) drawn
# with QGraphicsView.
target_sources(brimvale_platform PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/Action.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/ActionRunner.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/CameraNode.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/LabelNode.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/Scene.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/SceneLoader.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/SceneNode.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/SceneView.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/scene/SpriteNode.cpp)
