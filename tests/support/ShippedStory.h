#pragma once

#include "TestSupport.h"
#include "core/StoryRules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <optional>

/// The passages of the shipped story, as its document holds them; with a
/// shop category given, without any answer that opens the shop on it (a
/// hold-out the checkers must find fault with).
inline QJsonArray shippedPassages(std::optional<int> withoutShopOn = std::nullopt)
{
    QFile file(resourcePath(QStringLiteral("story/Brimvale.json")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the shipped story");
    QJsonArray passages = QJsonDocument::fromJson(file.readAll())[QLatin1String("passages")].toArray();
    if (!withoutShopOn)
        return passages;
    int removed = 0;
    for (auto passage = passages.begin(); passage != passages.end(); ++passage) {
        QJsonObject object = passage->toObject();
        QJsonArray links;
        for (const QJsonValue& link : object[QLatin1String("links")].toArray()) {
            const QString shop = link[QLatin1String("shop")].toString();
            if (!shop.isEmpty() && StoryRules::shopIndex(shop) == *withoutShopOn)
                ++removed;
            else
                links.append(link);
        }
        object[QLatin1String("links")] = links;
        *passage = object;
    }
    // A hold-out that holds nothing out would prove nothing.
    if (removed == 0)
        qFatal("the shipped story has no answer that opens the shop on category %d", *withoutShopOn);
    return passages;
}
