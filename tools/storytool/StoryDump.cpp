/*
 * Writes the dump text by hand rather than through QJsonDocument. dumpJson lays out the passages
 * array with fixed indentation; for each Level and each of its Links, appendFields walks the
 * record's fields() table, fieldValue turns each member into JSON text by its type, and jsonString
 * quotes every name and text value. Empty passage or link lists close on the same line, so a story
 * with no passages prints as {"passages": []}.
 */
#include "StoryDump.h"

#include <type_traits>
#include <variant>

namespace StoryTool {

namespace {

void appendEscape(QString& out, char16_t unit)
{
    out += QStringLiteral("\\u%1").arg(unsigned(unit), 4, 16, QLatin1Char('0'));
}

template <typename Record, typename Member> QString fieldValue(const Record& record, const Member& member)
{
    // The member is a variant: either a Link::Flag, read through flagOf, or a pointer to a data
    // member, which is formatted by its type. QString::number keeps 64-bit integers exact instead
    // of going through a double.
    return std::visit(
        [&record](auto pointer) -> QString {
            if constexpr (std::is_same_v<decltype(pointer), Link::Flag>) {
                return QString::number(flagOf(record, pointer));
            } else {
                using Value = std::remove_cvref_t<decltype(record.*pointer)>;
                if constexpr (std::is_same_v<Value, bool>)
                    return record.*pointer ? QStringLiteral("true") : QStringLiteral("false");
                else if constexpr (std::is_same_v<Value, QString>)
                    return jsonString(record.*pointer);
                else
                    return QString::number(record.*pointer);
            }
        },
        member);
}

// One object per record, one field per line, in the records' declaration order.
template <typename Record> void appendFields(QString& out, const Record& record, const QString& indent)
{
    bool first = true;
    // Fields are joined by ",\n" with no separator after the last one, so the caller can append a
    // further field or close the object.
    for (const auto& field : Record::fields()) {
        if (!first)
            out += QStringLiteral(",\n");
        first = false;
        out += indent + jsonString(QString::fromLatin1(field.name)) + QStringLiteral(": ") +
               fieldValue(record, field.member);
    }
}

} // namespace

QString jsonString(QStringView text)
{
    QString out;
    // Reserves only the unescaped size plus the two quotes; escapes grow the string past this.
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t unit = c.unicode();
        // The quote, the backslash and the three common control characters get short escapes;
        // continue skips the generic handling below.
        switch (unit) {
        case u'"':
            out += QStringLiteral("\\\"");
            continue;
        case u'\\':
            out += QStringLiteral("\\\\");
            continue;
        case u'\n':
            out += QStringLiteral("\\n");
            continue;
        case u'\r':
            out += QStringLiteral("\\r");
            continue;
        case u'\t':
            out += QStringLiteral("\\t");
            continue;
        default:
            break;
        }
        if (unit < 0x20) {
            appendEscape(out, unit);
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            appendEscape(out, unit);
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString dumpJson(const QList<Level>& levels)
{
    const QString passageIndent = QStringLiteral("      ");
    const QString linkIndent = QStringLiteral("          ");
    QString out = QStringLiteral("{\n  \"passages\": [");
    bool firstLevel = true;
    for (const Level& level : levels) {
        out += firstLevel ? QStringLiteral("\n    {\n") : QStringLiteral(",\n    {\n");
        firstLevel = false;
        appendFields(out, level, passageIndent);
        // The Level's fields end without a trailing comma, so "links" is added here as one more
        // field of the same object.
        out += QStringLiteral(",\n") + passageIndent + QStringLiteral("\"links\": [");
        bool firstLink = true;
        for (const Link& link : level.links) {
            out += firstLink ? QStringLiteral("\n        {\n") : QStringLiteral(",\n        {\n");
            firstLink = false;
            appendFields(out, link, linkIndent);
            out += QStringLiteral("\n        }");
        }
        out += level.links.isEmpty() ? QStringLiteral("]\n    }") : QStringLiteral("\n      ]\n    }");
    }
    out += levels.isEmpty() ? QStringLiteral("]\n}\n") : QStringLiteral("\n  ]\n}\n");
    return out;
}

} // namespace StoryTool
