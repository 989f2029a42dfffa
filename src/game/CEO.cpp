/*
 * Finds the head sprite once the scene file has loaded and nods it forever: 3 points up over 1.5
 * s, then back down.
 */
#include "CEO.h"

#include "platform/ui/scene/Action.h"

CEO::CEO(const QString& name) : SpriteNode(QString(), name) {}

void CEO::didLoadFromFile()
{
    head = qobject_cast<SpriteNode*>(childNode(QStringLiteral("ceo_head")));
}

void CEO::animate()
{
    if (!head)
        return;
    const Action nod = Action::moveBy(0, 3, 1.5);
    head->run(Action::repeatForever(Action::sequence({nod, nod.reversed()})), QStringLiteral("nod"));
}
