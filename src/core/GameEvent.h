#pragma once

#include <QString>
#include <QVariantMap>

/// A game event for the analytics log: a name and a few properties
/// ("Started Over" with `level`, `money` and `subscribers`).
///
/// A rule says what happened by returning one in its outcome; `Game`, which
/// plays the step, logs it with the step's writes.
struct GameEvent {
    QString name;
    QVariantMap properties;
};
