#pragma once

#include "platform/ui/scene/SceneNode.h"

class SpriteNode;
class Team;

/// A person at an office desk, built from body-part sprites found by name.
/// Typing moves the arms and the head (the office starts it once there are
/// computers on the desks); the designer's desk can dress its person as a
/// woman or a man, and every desk gives its person the face of the employee
/// hired there.
class Human : public SceneNode {
    Q_OBJECT
public:
    explicit Human(const QString& name = {});

    SpriteNode* head = nullptr;
    SpriteNode* body = nullptr;
    SpriteNode* leftLeg = nullptr;
    SpriteNode* rightLeg = nullptr;
    SpriteNode* leftArm = nullptr;
    SpriteNode* rightArm = nullptr;
    SpriteNode* leftHand = nullptr;
    SpriteNode* rightHand = nullptr;

    void didLoadFromFile() override;
    /// Starts typing. Calling it again restarts the same moves rather than
    /// piling a second set on top.
    void animate();
    void setFemale(bool female);
    /// The head and hands of this employee, drawn after their résumé
    /// portrait (skin, hair, headwear), so a hire is recognisable at the desk.
    void showMember(const Team& member);
};
