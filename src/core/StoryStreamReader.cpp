#include "core/StoryStreamReader.h"

#include "core/JSONManager.h"
#include "core/JsonScanner.h"
#include "core/StoryFields.h"
#include "platform/Log.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using Kind = JsonScanner::Kind;
using StoryFields::LinkKey;
using StoryFields::Value;

template <qsizetype N> bool is(QByteArrayView key, const char (&name)[N])
{
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

// Console messages about a passage (answer -1) or one of its answers, kept
// until the whole document has proved to be JSON.
struct Message {
    QString passage;
    int answer = -1;
    QStringList texts;
    bool namesNoPlace = false;
};

// A member of an answer, kept until the answer's object ends: a repeated key
// counts once with its last value, and the members apply in the order the
// parsed document's object would give them (so messages come in that order).
struct LinkMember {
    const LinkKey* key = nullptr;
    bool afterPlainKeys = false;
    Value value;
    Value id;
    Value type;
};

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_json(bytes) {}

    bool readDocument();
    QString errorText() const { return m_json.errorText(); }
    void printMessages() const;
    QList<Level> takeLevels() { return std::move(m_levels); }

private:
    bool readValue(Value& value);
    bool readPassages();
    // An array read element by element; null reads as empty, and anything
    // else is skipped and said to be no array.
    template <typename Element> bool readList(Element&& element, bool& notArray);
    bool readPassage();
    bool readLink(Link& link, QStringList& warnings);

    JsonScanner m_json;
    QList<Level> m_levels;
    QList<Message> m_messages;
    bool m_passagesNotArray = false;
    // A passage's answers while it is read, kept from passage to passage so
    // that each list is built once, at its size.
    std::vector<Link> m_links;
};

bool Reader::readDocument()
{
    switch (m_json.beginDocument()) {
    case Kind::Object:
        if (!m_json.readObject([this](QByteArrayView key) {
                return is(key, "passages") ? readPassages() : m_json.skipValue();
            }))
            return false;
        break;
    case Kind::Array:
        // Valid, but holds no "passages".
        if (!m_json.skipValue())
            return false;
        break;
    default:
        return false;
    }
    return m_json.finishDocument();
}

void Reader::printMessages() const
{
    if (m_passagesNotArray)
        qCCritical(lcStory).noquote() << StoryFields::passagesNotArray();
    for (const Message& message : m_messages) {
        if (message.namesNoPlace) {
            for (const QString& text : message.texts)
                qCWarning(lcStory).noquote() << text;
        } else {
            StoryFields::report(message.passage, message.answer, message.texts);
        }
    }
}

bool Reader::readValue(Value& value)
{
    value = Value();
    const Kind kind = m_json.peek();
    switch (kind) {
    case Kind::None:
        return false;
    case Kind::Null:
        value.type = Value::Null;
        return m_json.readLiteral();
    case Kind::False:
    case Kind::True:
        value.type = Value::Bool;
        value.boolean = kind == Kind::True;
        return m_json.readLiteral();
    case Kind::Number: {
        JsonScanner::Number number;
        if (!m_json.readNumber(number))
            return false;
        value.type = Value::Number;
        value.whole = number.whole;
        value.integer = number.integer;
        value.real = number.real;
        return true;
    }
    case Kind::String:
        value.type = Value::String;
        return m_json.readString(value.text);
    case Kind::Array:
        value.type = Value::Array;
        return m_json.skipValue();
    case Kind::Object:
        value.type = Value::Object;
        return m_json.skipValue();
    }
    return false;
}

bool Reader::readPassages()
{
    // A repeated "passages" counts with its last value only.
    m_levels.clear();
    m_messages.clear();
    return readList([this] { return readPassage(); }, m_passagesNotArray);
}

template <typename Element> bool Reader::readList(Element&& element, bool& notArray)
{
    notArray = false;
    switch (m_json.peek()) {
    case Kind::None:
        return false;
    case Kind::Null:
        return m_json.readLiteral();
    case Kind::Array:
        return m_json.readArray(element);
    default:
        notArray = true;
        return m_json.skipValue();
    }
}

bool Reader::readPassage()
{
    const Kind kind = m_json.peek();
    if (kind == Kind::None)
        return false;
    if (kind != Kind::Object) {
        m_levels.emplaceBack();
        m_messages.append({QString(), -1, {StoryFields::passageNotObject()}, true});
        return m_json.skipValue();
    }

    Value members[StoryFields::PassageMemberCount];
    std::vector<Link>& links = m_links;
    links.clear();
    QList<Message> linkMessages;
    bool linksNotArray = false;
    const auto readLinks = [&] {
        links.clear();
        linkMessages.clear();
        return readList(
            [&] {
                QStringList warnings;
                if (!readLink(links.emplace_back(), warnings))
                    return false;
                if (!warnings.isEmpty())
                    linkMessages.append({QString(), int(links.size() - 1), warnings});
                return true;
            },
            linksNotArray);
    };
    const bool read = m_json.readObject([&](QByteArrayView key) {
        if (is(key, "links"))
            return readLinks();
        const int member = StoryFields::passageMember(key);
        return member >= 0 ? readValue(members[member]) : m_json.skipValue();
    });
    if (!read)
        return false;

    Level& level = m_levels.emplaceBack();
    QStringList warnings;
    StoryFields::fillPassage(level, members, warnings);
    level.links = QList<Link>(std::make_move_iterator(links.begin()), std::make_move_iterator(links.end()));
    if (!warnings.isEmpty())
        m_messages.append({level.name, -1, warnings});
    if (linksNotArray)
        m_messages.append({level.name, -1, {StoryFields::linksNotArray()}});
    for (Message& message : linkMessages) {
        message.passage = level.name;
        m_messages.append(std::move(message));
    }
    return true;
}

bool Reader::readLink(Link& link, QStringList& warnings)
{
    const Kind kind = m_json.peek();
    if (kind == Kind::None)
        return false;
    if (kind != Kind::Object) {
        warnings.append(StoryFields::answerNotObject());
        return m_json.skipValue();
    }
    QVarLengthArray<LinkMember, 4> members;
    const bool read = m_json.readObject([&](QByteArrayView name) {
        // The parsed document's walk over an answer's members sees its keys
        // through QString::fromUtf8, which drops a leading byte order mark
        // from one kept as UTF-8: such a key reads as the key without it (but
        // for "name" and "link", which are looked up by name), as a member of
        // its own that sorts after every plain key.
        bool afterPlainKeys = false;
        if (name.startsWith("\xEF\xBB\xBF") && !m_json.keyEscaped()) {
            name = name.sliced(3);
            afterPlainKeys = true;
        }
        const LinkKey* key = StoryFields::linkKey(name);
        if (!key || (afterPlainKeys && key->order < StoryFields::LinkKey::firstWalkedOrder))
            return m_json.skipValue();
        auto member = std::find_if(members.begin(), members.end(), [&](const LinkMember& m) {
            return m.key == key && m.afterPlainKeys == afterPlainKeys;
        });
        if (member == members.end()) {
            members.append(LinkMember{key, afterPlainKeys, {}, {}, {}});
            member = members.end() - 1;
        } else {
            *member = LinkMember{key, afterPlainKeys, {}, {}, {}};
        }
        if (key->presenceOnly())
            return m_json.skipValue();
        if (key->readsIdAndType() && m_json.peek() == Kind::Object) {
            member->value.type = Value::Object;
            return m_json.readObject([&](QByteArrayView field) {
                if (is(field, "id"))
                    return readValue(member->id);
                if (is(field, "type"))
                    return readValue(member->type);
                return m_json.skipValue();
            });
        }
        return readValue(member->value);
    });
    if (!read)
        return false;
    QVarLengthArray<qsizetype, 8> order(members.size());
    std::iota(order.begin(), order.end(), 0);
    const auto rank = [&members](qsizetype i) {
        return std::pair(members[i].afterPlainKeys, members[i].key->order);
    };
    std::sort(order.begin(), order.end(), [&rank](qsizetype a, qsizetype b) { return rank(a) < rank(b); });
    for (const qsizetype i : order) {
        LinkMember& member = members[i];
        StoryFields::applyLinkMember(link, *member.key, member.value, member.id, member.type, warnings);
    }
    return true;
}

} // namespace

QList<Level> StoryStreamReader::read(QByteArrayView bytes, const QString& what)
{
    if (!JSONManager::checkUtf8(bytes, what))
        return {};
    // QJsonDocument counts a document's bytes in an int.
    if (bytes.size() > std::numeric_limits<int>::max()) {
        qCCritical(lcStory).noquote()
            << what << QStringLiteral("is too large to read (%1 bytes)").arg(bytes.size());
        return {};
    }
    Reader reader(bytes);
    if (!reader.readDocument()) {
        qCCritical(lcStory).noquote() << what << "is not JSON:" << reader.errorText();
        return {};
    }
    reader.printMessages();
    return reader.takeLevels();
}
