#pragma once

#include <QString>

/// Something the infrastructure shop sells. Products are handed from screen
/// to screen as these values; `id` is what the game state stores under the
/// category's key once the product is bought.
struct Product {
    QString title;
    qint64 price = 0;
    QString id;
    /// The image asset name of the product's picture.
    QString imageName;
    /// 0 computers, 1 engines, 2 cloud servers, 3 hostings.
    int categoryIndex = 0;

    friend bool operator==(const Product& a, const Product& b)
    {
        return a.categoryIndex == b.categoryIndex && a.id == b.id;
    }
};
