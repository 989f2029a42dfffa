/*
 * Holds the mentor's speaker tags and tests a text for any of them with a plain substring search
 * that stops at the first match.
 */
#include "core/Mentor.h"

namespace Mentor {

const QStringList& speakerTags()
{
    static const QStringList tags = {
        QStringLiteral("Вев Удозарава: "),
        QStringLiteral("Zav: "),
        QStringLiteral("Зав: "),
        QStringLiteral("Vev Udozarava: "),
    };
    return tags;
}

bool speaks(const QString& text)
{
    for (const QString& tag : speakerTags()) {
        if (text.contains(tag))
            return true;
    }
    return false;
}

} // namespace Mentor
