/*
 * Finds passages by name in the stored passage list and lists the scalar fields of a passage as
 * name and member-pointer pairs.
 */
#include "core/Level.h"

#include "core/StorageManager.h"

const Level* Level::find(const QString& name)
{
    for (const Level& level : StorageManager::shared().levels()) {
        if (level.name == name)
            return &level;
    }
    return nullptr;
}

const std::vector<Level::Field>& Level::fields()
{
// Each entry pairs the field's spelled-out name, made with #f, with a pointer to that member; the
// variant alternative follows from the member's type (qint64, QString or bool).
#define BRIMVALE_FIELD(f) Field{#f, &Level::f}
    static const std::vector<Field> all = {
        BRIMVALE_FIELD(subscribers), BRIMVALE_FIELD(stability), BRIMVALE_FIELD(money),
        BRIMVALE_FIELD(name),        BRIMVALE_FIELD(text),      BRIMVALE_FIELD(pid),
        BRIMVALE_FIELD(timer),       BRIMVALE_FIELD(review),    BRIMVALE_FIELD(initialMoney),
        BRIMVALE_FIELD(office),      BRIMVALE_FIELD(isZav),
    };
#undef BRIMVALE_FIELD
    return all;
}
