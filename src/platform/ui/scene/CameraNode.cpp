/*
 * A scene node whose only behaviour is the naming constructor.
 */
#include "CameraNode.h"

CameraNode::CameraNode(const QString& name) : SceneNode(name) {}
