/*
 * A person at a desk, built from body-part sprites found by name after the scene file loads; the
 * hands are looked up under the arms. animate() runs typing loops keyed "typing". setFemale() and
 * showMember() swap part textures by image-name prefix.
 */
#include "Human.h"

#include "core/Team.h"
#include "platform/Log.h"
#include "platform/ui/scene/Action.h"
#include "platform/ui/scene/SpriteNode.h"

namespace {

// A null parent gives null, so a missing arm leaves its hand null too.
SpriteNode* sprite(SceneNode* parent, const char* name)
{
    return parent ? qobject_cast<SpriteNode*>(parent->childNode(QString::fromLatin1(name))) : nullptr;
}

void bob(SceneNode* node, qreal dx, qreal dy, double seconds)
{
    if (!node)
        return;
    const Action move = Action::moveBy(dx, dy, seconds);
    node->run(Action::repeatForever(Action::sequence({move, move.reversed()})), QStringLiteral("typing"));
}

} // namespace

Human::Human(const QString& name) : SceneNode(name) {}

void Human::didLoadFromFile()
{
    body = sprite(this, "body");
    head = sprite(this, "head");
    leftArm = sprite(this, "leftArm");
    rightArm = sprite(this, "rightArm");
    leftLeg = sprite(this, "leftLeg");
    rightLeg = sprite(this, "rightLeg");
    leftHand = sprite(leftArm, "leftHand");
    rightHand = sprite(rightArm, "rightHand");
}

void Human::animate()
{
    // The right arm sways 2 sideways and the left arm 2 down, each every 0.5 s. The head moves 2
    // up on a slower 0.75 s beat.
    bob(rightArm, 2, 0, 0.5);
    bob(leftArm, 0, -2, 0.5);
    bob(head, 0, 2, 0.75);
}

void Human::setFemale(bool female)
{
    const QString kind = female ? QStringLiteral("images_female_") : QStringLiteral("images_man_");
    // The image name is the prefix plus the part's image name. The texture is resized only when
    // asked.
    auto dress = [&](SpriteNode* part, const char* image, bool resize = false) {
        if (part)
            part->setTexture(kind + QString::fromLatin1(image), resize);
    };
    dress(body, "body");
    // Only the head is resized, and only for the female head.
    dress(head, "head", female);
    dress(leftArm, "leftArm");
    dress(leftHand, "leftArm_hand");
    dress(rightArm, "rightArm");
    dress(rightHand, "rightArm_hand");
    dress(leftLeg, "leftLeg");
    // The right leg takes the "legs" image.
    dress(rightLeg, "legs");
    // The hand's y becomes 2 for a woman or -3 for a man; its x is kept.
    if (leftHand)
        leftHand->setPosition(QPointF(leftHand->position().x(), female ? 2.0 : -3.0));
}

void Human::showMember(const Team& member)
{
    const QString who = member.rawValue();
    // The head takes the member's size; the hands keep theirs.
    if (head)
        head->setTexture(QStringLiteral("images_human_head_") + who, true);
    for (SpriteNode* hand : {leftHand, rightHand}) {
        if (hand)
            hand->setTexture(QStringLiteral("images_human_hand_") + who);
    }
}
