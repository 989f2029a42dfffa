/*
 * After loading, finds its child node "human", if it is a Human.
 */
#include "Table.h"

#include "Human.h"

Table::Table(const QString& name) : SpriteNode(QString(), name) {}

void Table::didLoadFromFile()
{
    human = qobject_cast<Human*>(childNode(QStringLiteral("human")));
}
