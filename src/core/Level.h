#pragma once

#include "core/Link.h"

#include <QList>
#include <QString>

#include <variant>
#include <vector>

/// One passage of the story with its answers.
///
/// Passages are built once by the story reader (StoryReader) and never changed;
/// holders keep plain copies. `money` and `subscribers` are the changes added
/// to the player's totals when the story enters the passage.
struct Level {
    qint64 subscribers = 0;
    qint64 stability = 0;
    qint64 money = 0;
    QString name;
    QString text;
    QString pid;
    qint64 timer = 0;
    qint64 review = 0;
    qint64 initialMoney = 0;
    bool office = false;
    bool isZav = false;
    QList<Link> links;

    /// The first passage of the passage list with exactly this name, or
    /// nullptr. A linear walk; lookups happen on taps and screen updates only.
    static const Level* find(const QString& name);

    using Member = std::variant<qint64 Level::*, QString Level::*, bool Level::*>;
    struct Field {
        const char* name;
        Member member;
    };
    /// Every scalar field by its code name, in declaration order (`links` aside).
    static const std::vector<Field>& fields();

    friend bool operator==(const Level&, const Level&) = default;
};
