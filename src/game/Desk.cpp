/*
 * Binds the child named "human" as this desk's Human after loading.
 */
#include "game/Desk.h"

#include "Human.h"

Desk::Desk(const QString& name) : SpriteNode(QString(), name) {}

void Desk::didLoadFromFile()
{
    human = qobject_cast<Human*>(childNode(QStringLiteral("human")));
}
